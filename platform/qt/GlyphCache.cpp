// SPDX-License-Identifier: MIT
#include "platform/qt/GlyphCache.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <memory>

namespace {
const QString kCharacters = QStringLiteral("0123456789+-");
} // namespace

const GlyphCache& GlyphCache::For(const QFont& font, qreal devicePixelRatio)
{
    // Every reading asks for the same font; comparing fonts is cheaper than
    // building a font's key.
    static QFont lastFont;
    static qreal lastRatio = 0;
    static const GlyphCache* last = nullptr;
    if (last && devicePixelRatio == lastRatio && font == lastFont)
        return *last;
    static QHash<QString, std::shared_ptr<GlyphCache>> caches;
    std::shared_ptr<GlyphCache>& cache = caches[font.key() + QLatin1Char('@') + QString::number(devicePixelRatio)];
    if (!cache)
        cache = std::make_shared<GlyphCache>(font, devicePixelRatio);
    lastFont = font;
    lastRatio = devicePixelRatio;
    last = cache.get();
    return *cache;
}

GlyphCache::GlyphCache(const QFont& font, qreal devicePixelRatio)
{
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFontMetrics metrics(font, &probe);
    ascent_ = metrics.ascent();
    height_ = metrics.height();
    for (int i = 0; i < kCharacters.size(); ++i) {
        const QChar c = kCharacters.at(i);
        advances_[static_cast<size_t>(i)] = metrics.horizontalAdvance(c);
        // Drawn at the ratio of the image it is copied to: at 2x the glyph is
        // the face at twice the size, not the 1x glyph doubled.
        const QSize cell(advances_[static_cast<size_t>(i)] + 2 * kPad, height_);
        QImage glyph((QSizeF(cell) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
        glyph.setDevicePixelRatio(devicePixelRatio);
        glyph.fill(Qt::transparent);
        QPainter painter(&glyph);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(kPad, ascent_, QString(c));
        images_[static_cast<size_t>(i)] = glyph;
    }
}

int GlyphCache::Index(QChar c) const
{
    return static_cast<int>(kCharacters.indexOf(c));
}

bool GlyphCache::Covers(const QString& text) const
{
    for (QChar c : text)
        if (Index(c) < 0)
            return false;
    return true;
}

int GlyphCache::Width(const QString& text) const
{
    int width = 0;
    for (QChar c : text)
        width += advances_[static_cast<size_t>(Index(c))];
    return width;
}

void GlyphCache::Draw(QPainter& painter, int x, int y, const QString& text) const
{
    for (QChar c : text) {
        const auto i = static_cast<size_t>(Index(c));
        painter.drawImage(QPoint(x - kPad, y), images_[i]);
        x += advances_[i];
    }
}
