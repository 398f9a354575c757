// SPDX-License-Identifier: MIT
#include "app/ShowComplaints.h"

#include "shared/MsgBox.h"

void ShowComplaints(const Complaints& complaints)
{
    // In list order, one box each; an empty list shows nothing.
    for (const Complaint& complaint : complaints)
        MsgBox(complaint.Text, complaint.Caption, MB_OK | MB_ICONEXCLAMATION);
}
