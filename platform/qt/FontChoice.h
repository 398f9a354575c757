// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>

// The forms are designed in Japanese Gothic faces that Linux desktops do not
// have: the monitor in a fixed-pitch one, the dialogs in a proportional one.
enum class GothicKind { Proportional, FixedPitch };

// The installed family closest to a design face of the kind: the design face
// itself when installed, else the first installed of a list of Gothic faces
// of that kind, else the one fontconfig picks for Japanese text. Looked up
// once per kind and run, by name, without listing the installed families.
QString InstalledGothic(GothicKind kind);

// The kind of Gothic a design family stands for: "ＦＡ ゴシック" is fixed-pitch,
// every other design family proportional.
GothicKind GothicKindOf(const QString& designFamily);

// The design face's pixel height: the forms give their faces in points at
// the 96 dots per inch they were drawn at.
int DesignPixelSize(const QFont& font);

// font (a form's design face) in the installed Gothic of its kind, at the
// design's pixel height.
QFont WithInstalledGothic(QFont font);

// The face of the texts the forms leave to the desktop (menus, message
// boxes, hints, Qt's own dialogs): the proportional Gothic at 12 pixels.
QFont UiGothicFont();
