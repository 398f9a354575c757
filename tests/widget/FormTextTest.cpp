// SPDX-License-Identifier: MIT
// Every text of the dialogs shows whole: each label, check box, button,
// closed combo box item and spin box number lies inside its control and
// clear of the controls beside it, in the face each form chooses and in the
// Gothic faces a desktop may give it instead, painted at the screen's pixel
// ratio (the tests run again at scale 2). Qt's own words are Japanese.
#include "app/TFormSetting.h"
#include "components/TAboutDialog.h"
#include "components/TFormFileSel.h"
#include "platform/qt/FontChoice.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtTranslations.h"
#include "platform/qt/Utf8Text.h"
#include "settings/Literals.h"

#include "ui_FormSetting.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

QString Q(std::string_view text)
{
    return Utf8ToQString(text);
}

// The faces a desktop may show the dialogs in besides the one chosen here.
const char* const kGothicFaces[] = {"IPAGothic", "IPAPGothic", "Noto Sans CJK JP"};

// The pixels text covers, at least a quarter, when painted into area of control with the
// alignment, at the control's pixel ratio and without clipping, in the
// control's logical coordinates. An empty rectangle for no ink.
QRect TextInk(const QWidget& control, const QRect& area, int alignment, const QString& text)
{
    constexpr int kSpare = 64;
    const qreal ratio = control.devicePixelRatioF();
    const QSize size = control.size() + QSize(2 * kSpare, 2 * kSpare);
    QImage image(size * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(control.font());
        painter.setPen(Qt::black);
        painter.drawText(area.translated(kSpare, kSpare), alignment | Qt::TextShowMnemonic | Qt::TextDontClip, text);
    }
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) >= 64) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return QRect();
    // Device pixels to the logical pixels they fall in.
    const QRect logical(QPoint(static_cast<int>(std::floor(left / ratio)), static_cast<int>(std::floor(top / ratio))),
                        QPoint(static_cast<int>(std::ceil((right + 1) / ratio)) - 1,
                               static_cast<int>(std::ceil((bottom + 1) / ratio)) - 1));
    return logical.translated(-kSpare, -kSpare);
}

std::string Describe(const QRect& r)
{
    return std::to_string(r.width()) + " x " + std::to_string(r.height()) + " at " + std::to_string(r.x()) + ","
           + std::to_string(r.y());
}

// Where one text of a control may lie and where it lies.
struct Placed {
    const QWidget* control;
    QString text;
    QRect area; // where the control shows it whole, in its own coordinates
    QRect ink;  // where it is painted, in its own coordinates
};

std::vector<Placed> TextsOf(const QWidget& control)
{
    std::vector<Placed> texts;
    QStyle* style = control.style();
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        // A label paints anywhere in its rectangle.
        texts.push_back({label, label->text(), label->rect(),
                         TextInk(*label, label->contentsRect(), label->alignment(), label->text())});
    } else if (const auto* box = qobject_cast<const QCheckBox*>(&control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect area = style->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        // Right of its indicator, to the edge of the box.
        texts.push_back({box, box->text(), area.united(QRect(area.topLeft(), box->rect().bottomRight())),
                         TextInk(*box, area, Qt::AlignLeft | Qt::AlignVCenter, box->text())});
    } else if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        if (button->isDefault() || button->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        const QRect area = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        texts.push_back({button, button->text(), area, TextInk(*button, area, Qt::AlignCenter, button->text())});
    } else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&control)) {
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        option.frame = spin->hasFrame();
        option.buttonSymbols = spin->buttonSymbols();
        option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp
                             | QStyle::SC_SpinBoxDown;
        // The number in the edit field, left of the arrows, as its line edit
        // shows it (less the edit's own margin each side).
        const QRect area =
            style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, spin).adjusted(1, 0, -1, 0);
        texts.push_back(
            {spin, spin->text(), area, TextInk(*spin, area, spin->alignment() | Qt::AlignVCenter, spin->text())});
    } else if (const auto* combo = qobject_cast<const QComboBox*>(&control)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.frame = true;
        // The closed box shows its item in the edit field, less a pixel each side.
        const QRect area = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                               .adjusted(1, 0, -1, 0);
        for (int i = 0; i < combo->count(); ++i) {
            const QString item = combo->itemText(i);
            texts.push_back({combo, item, area, TextInk(*combo, area, Qt::AlignLeft | Qt::AlignVCenter, item)});
        }
    }
    return texts;
}

// What is wrong with the texts of every control under top: each problem one
// line naming the control, its text and the face.
std::vector<std::string> CutTexts(const QWidget& top)
{
    std::vector<std::string> problems;
    for (const QWidget* control : top.findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&top))
            continue;
        for (const Placed& placed : TextsOf(*control)) {
            if (placed.text.isEmpty())
                continue;
            const std::string where = control->objectName().toStdString() + " \"" + placed.text.toStdString() + "\" in "
                                      + QFontInfo(control->font()).family().toStdString() + " "
                                      + std::to_string(QFontInfo(control->font()).pixelSize()) + " px";
            if (placed.ink.isNull()) {
                problems.push_back(where + ": nothing painted");
                continue;
            }
            if (!placed.area.contains(placed.ink) || !control->rect().contains(placed.ink)) {
                problems.push_back(where + ": text " + Describe(placed.ink) + " outside " + Describe(placed.area));
                continue;
            }
            // Clear of the controls beside it: a caption that runs under its
            // edit is cut as surely as one its own control clips.
            const QRect ink = placed.ink.translated(control->pos());
            for (const QWidget* other : control->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other != control && other->isVisibleTo(&top) && other->geometry().intersects(ink))
                    problems.push_back(where + ": text " + Describe(ink) + " under "
                                       + other->objectName().toStdString());
            }
        }
    }
    return problems;
}

// Shows the form in each face to check: the one it chose and the Gothic
// faces, each at the form's own pixel height.
template <typename Check>
void InEachFace(QWidget& form, Check check)
{
    const QFont chosen = form.font();
    std::vector<QFont> faces{chosen};
    for (const char* family : kGothicFaces) {
        QFont face = chosen;
        face.setFamily(QString::fromLatin1(family));
        faces.push_back(face);
    }
    for (const QFont& face : faces) {
        form.setFont(face);
        SCOPED_TRACE(face.family().toStdString());
        ASSERT_EQ(QFontInfo(face).family(), QFontInfo(QFont(face.family())).family())
            << face.family().toStdString() << " is not installed (fonts-ipafont-gothic, fonts-noto-cjk)";
        check();
    }
    form.setFont(chosen);
}

void ExpectWhole(const QWidget& form)
{
    // The run at scale 2 must really paint at 2.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        EXPECT_EQ(form.devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
    for (const std::string& problem : CutTexts(form))
        ADD_FAILURE() << "scale " << form.devicePixelRatioF() << ": " << problem;
}

class FormText : public ::testing::Test {};

} // namespace

TEST_F(FormText, EachFormInTheGothicOfItsDesignFaceAtItsHeight)
{
    TFormSetting setting;
    TFormFileSel fileSel;
    TAboutDialog about;
    about.Show();
    const struct {
        const QWidget* form;
        int pixels;
    } cases[] = {{&setting, 12}, {&fileSel, 13}, {about.Form(), 13}};
    const QString proportional = InstalledGothic(GothicKind::Proportional);
    EXPECT_EQ(proportional, QStringLiteral("IPAPGothic")) << "fonts-ipafont-gothic installed";
    for (const auto& c : cases) {
        EXPECT_EQ(c.form->font().family(), proportional) << c.form->objectName().toStdString();
        EXPECT_EQ(QFontInfo(c.form->font()).pixelSize(), c.pixels) << c.form->objectName().toStdString();
    }
    EXPECT_EQ(InstalledGothic(GothicKind::FixedPitch), QStringLiteral("IPAGothic"));
    EXPECT_EQ(UiGothicFont().family(), proportional);
    EXPECT_EQ(QFontInfo(UiGothicFont()).pixelSize(), 12);
    about.Hide(false);
}

TEST_F(FormText, SettingDialogShowsEveryTextWhole)
{
    TFormSetting dialog;
    // The units as the monitor window adds them.
    for (std::string_view unit : lit::UnitName)
        dialog.Controls().CBoxUnit->addItem(Q(unit));
    // The widest thresholds the boxes take.
    dialog.WarnSet.FreeThreshold = kMaxThreshold;
    dialog.WarnSet.PressureThreshold = kMaxThreshold;
    dialog.show();
    InEachFace(dialog, [&] {
        for (int page = 0; page < dialog.Controls().PCSetting->count(); ++page) {
            dialog.Controls().PCSetting->setCurrentIndex(page);
            QApplication::processEvents();
            ExpectWhole(dialog);
        }
    });
    dialog.hide();
}

TEST_F(FormText, FileDialogShowsEveryTextWhole)
{
    TFormFileSel form;
    // The types the settings dialog offers.
    form.CBoxFileType->addItems({QStringLiteral("外持ファイル (*.plne)"), QStringLiteral("すべてのファイル (*.*)")});
    form.show();
    QApplication::processEvents();
    InEachFace(form, [&] { ExpectWhole(form); });
    form.hide();
}

TEST_F(FormText, AboutBoxShowsEveryTextWhole)
{
    TAboutDialog about;
    about.SetAppName(Q(lit::Title));
    about.SetAppVer(Q(lit::Version));
    about.SetCright(Q(lit::Copyright));
    about.Show();
    QApplication::processEvents();
    InEachFace(*about.Form(), [&] { ExpectWhole(*about.Form()); });
    about.Hide(false);
}

// The program sets its icon once its window is mapped, and through this hook
// before a message that comes earlier: the box shows what the hook set.
TEST_F(FormText, AMessageBoxRunsItsHookFirst)
{
    const QIcon previous = QApplication::windowIcon();
    QApplication::setWindowIcon(QIcon());
    QPixmap mark(16, 16);
    mark.fill(Qt::red);
    int hooks = 0;
    QtMessageBox messages([] { return std::string("ペロリン"); },
                          [&] {
                              ++hooks;
                              QApplication::setWindowIcon(QIcon(mark));
                          });
    bool boxHasIcon = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        boxHasIcon = !box->windowIcon().isNull();
        box->done(QMessageBox::Ok);
    });
    EXPECT_EQ(messages.Show("設定を読み込むことができません。", "", MB_OK), IDOK);
    QApplication::setWindowIcon(previous);
    EXPECT_EQ(hooks, 1);
    EXPECT_TRUE(boxHasIcon);
}

TEST_F(FormText, OverwriteQuestionAndEditMenuSpeakJapanese)
{
    ASSERT_TRUE(InstallQtJapanese()) << "qtbase_ja.qm missing (qt6-translations-l10n)";
    QtMessageBox messages([] { return std::string("ペロリン"); });
    QStringList buttons;
    QString face;
    // Read the open question's buttons, then answer it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        face = box->font().family();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        for (const std::string& problem : CutTexts(*box))
            ADD_FAILURE() << problem;
        box->done(QMessageBox::No);
    });
    EXPECT_EQ(messages.Show("上書きしますか？", "", MB_YESNO | MB_ICONEXCLAMATION), IDNO);
    buttons.sort();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_TRUE(buttons.contains(QStringLiteral("はい(&Y)")) || buttons.contains(QStringLiteral("はい")))
        << buttons.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("いいえ(&N)")) || buttons.contains(QStringLiteral("いいえ")))
        << buttons.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(face, InstalledGothic(GothicKind::Proportional));
    // The edit's context menu comes from the same translations.
    EXPECT_NE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Copy"));
}
