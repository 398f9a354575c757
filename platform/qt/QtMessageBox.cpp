// SPDX-License-Identifier: MIT
#include "platform/qt/QtMessageBox.h"

#include "platform/qt/FontChoice.h"

#include <QApplication>
#include <QMessageBox>

QtMessageBox::QtMessageBox(std::function<std::string()> title, std::function<void()> beforeOpen)
    : title_(std::move(title)), beforeOpen_(std::move(beforeOpen))
{
}

std::string QtMessageBox::ApplicationTitle() const
{
    return title_ ? title_() : std::string();
}

int QtMessageBox::Show(const std::string& text, const std::string& caption, int flags)
{
    if (beforeOpen_)
        beforeOpen_();
    const bool question = (flags & MB_YESNO) != 0;
    // The box belongs to the dialog the user is working in: with it as
    // parent the box opens over it, not in the middle of the screen.
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr)
        owner = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text),
                    question ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, owner);
    box.setFont(UiGothicFont());
    box.setWindowModality(Qt::ApplicationModal);
    const int answer = box.exec();
    if (question)
        return answer == QMessageBox::Yes ? IDYES : IDNO;
    return IDOK;
}
