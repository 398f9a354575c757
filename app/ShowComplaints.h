// SPDX-License-Identifier: MIT
#pragma once

#include "settings/Complaint.h"

// Shows each complaint in its own message box, one after the other.
void ShowComplaints(const Complaints& complaints);
