// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

// Keeps the texts of the labels and the closed combo boxes under form whole
// in whatever face the form is shown in: a text wider than the room the
// design gives it is drawn in a narrower stretch of the same face, refitted
// whenever the face or the size changes. Texts that fit stay as they are.
void CondenseTextsToFit(QWidget* form);
