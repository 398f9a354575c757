// SPDX-License-Identifier: MIT
#include "platform/qt/TextFit.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace {

// The narrowest stretch used: narrower than this a Gothic face stops reading.
constexpr int kNarrowest = 60;

qreal Widest(const QFont& font, QWidget* control, const QStringList& texts)
{
    const QFontMetricsF metrics(font, control);
    qreal widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.size(Qt::TextShowMnemonic, text).width());
    return widest;
}

// Watches one control and sets the stretch its texts need.
class Fitter : public QObject {
public:
    explicit Fitter(QWidget* control) : QObject(control), control_(control)
    {
        control->installEventFilter(this);
        Fit();
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (fitting_)
            return false;
        // A new text or new items arrive without an event of their own; they
        // are fitted before they are first painted.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::Resize
            || (event->type() == QEvent::Paint && Texts() != fitted_))
            Fit();
        return false;
    }

private:
    QStringList Texts() const
    {
        if (const auto* label = qobject_cast<const QLabel*>(control_))
            return {label->text()};
        QStringList items;
        if (const auto* combo = qobject_cast<const QComboBox*>(control_)) {
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
        }
        return items;
    }

    // The width the text may take; a pixel is kept free for the edge of the
    // last glyph's anti-aliasing.
    qreal Room() const
    {
        if (const auto* combo = qobject_cast<const QComboBox*>(control_)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.frame = true;
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            return field.width() - 3;
        }
        return control_->contentsRect().width() - 1;
    }

    void Fit()
    {
        fitting_ = true;
        // Measured in the face as the form gives it, unstretched.
        QFont face = control_->font();
        face.setStretch(QFont::Unstretched);
        const QStringList texts = Texts();
        fitted_ = texts;
        const qreal room = Room();
        int stretch = QFont::Unstretched;
        const qreal widest = Widest(face, control_, texts);
        if (widest > room && widest > 0) {
            stretch = std::max(kNarrowest, static_cast<int>(100 * room / widest));
            for (; stretch > kNarrowest; --stretch) {
                face.setStretch(stretch);
                if (Widest(face, control_, texts) <= room)
                    break;
            }
        }
        QFont own;
        if (stretch != QFont::Unstretched)
            own.setStretch(stretch);
        // Only the stretch is the control's own: the family and size keep
        // following the form.
        control_->setFont(own);
        fitting_ = false;
    }

    QWidget* control_;
    QStringList fitted_;
    bool fitting_ = false;
};

} // namespace

void CondenseTextsToFit(QWidget* form)
{
    for (QLabel* label : form->findChildren<QLabel*>())
        new Fitter(label);
    for (QComboBox* combo : form->findChildren<QComboBox*>())
        new Fitter(combo);
}
