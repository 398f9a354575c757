// SPDX-License-Identifier: MIT
#include "platform/qt/GlyphCache.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <memory>

namespace {
// Index maps these characters, in this order, to 0 to 11; every per-glyph array is indexed by that
// place.
const QString kCharacters = QStringLiteral("0123456789+-");

// Qt's source-over of a premultiplied pixel, to the same rounding: each
// channel of dst times (255 - alpha) / 255, plus the source.
inline QRgb SourceOver(QRgb dst, QRgb src)
{
    // A fully opaque source replaces the pixel, and a fully transparent one, which is 0 when
    // premultiplied, leaves it.
    if (src >= 0xff000000u)
        return src;
    if (src == 0)
        return dst;
    const uint a = 255 - qAlpha(src);
    // Red and blue are worked together in the 0xff00ff lanes, and alpha with green below in the
    // same way; adding t >> 8 and 0x80 before the shift divides by 255 with rounding: a channel of
    // 255 at a = 128 gives 32640, plus 127 and 128 is 32895, shifted 128.
    uint t = (dst & 0xff00ffu) * a;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    uint u = ((dst >> 8) & 0xff00ffu) * a;
    u = (u + ((u >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    // For premultiplied pixels no channel of the sum passes 255, since the source channel is at
    // most its alpha and the scaled destination at most 255 - alpha.
    return src + (t | u);
}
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
    // Entries are never removed, and the GlyphCache itself does not move when the hash grows, so
    // the reference returned stays valid for the run.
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
    // The metrics are measured on an image, the kind of device the glyphs are drawn on.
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
        // toSize rounds each side: a 9 by 14 cell at ratio 1.5 becomes 14 by 21.
        QImage glyph((QSizeF(cell) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
        glyph.setDevicePixelRatio(devicePixelRatio);
        glyph.fill(Qt::transparent);
        QPainter painter(&glyph);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The glyph stands kPad in from the cell's left so ink reaching left of its origin is
        // kept; Draw and Blend subtract kPad again.
        painter.drawText(kPad, ascent_, QString(c));
        painter.end();
        images_[static_cast<size_t>(i)] = glyph;
        QRect& ink = ink_[static_cast<size_t>(i)];
        std::vector<InkPixel>& pixels = pixels_[static_cast<size_t>(i)];
        for (int y = 0; y < glyph.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(glyph.constScanLine(y));
            for (int x = 0; x < glyph.width(); ++x)
                if (row[x] != 0) {
                    // Ink pixels are in device pixels of the glyph image; a glyph without ink
                    // leaves its ink rect empty, and Blend then draws nothing.
                    pixels.push_back({x, y, row[x]});
                    ink |= QRect(x, y, 1, 1);
                }
        }
    }
    // Only a whole ratio of 1 or more sets scale_; DirectTarget takes the fast path only when
    // scale_ is non-zero.
    if (devicePixelRatio >= 1 && devicePixelRatio == std::floor(devicePixelRatio))
        scale_ = static_cast<int>(devicePixelRatio);
}

int GlyphCache::Index(QChar c) const
{
    // The place in kCharacters, without a search: three times per character
    // drawn.
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    // Anything else is -1; Width, Blend and Draw use the index unchecked, so their text must pass
    // Covers first, as Canvas ensures.
    return u == u'+' ? 10 : u == u'-' ? 11 : -1;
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

QImage* GlyphCache::DirectTarget(QPainter& painter) const
{
    // A figure's glyphs are a fifth of a reading's work when each goes through
    // drawImage; on a plain image at a whole-number ratio the copy is exact
    // and needs no painter.
    if (scale_ == 0 || !painter.device() || painter.device()->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(painter.device());
    const QTransform& m = painter.deviceTransform();
    // A shared image would be copied on the first write, away from the
    // painter's.
    if ((image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
        || !image->isDetached())
        return nullptr;
    // Rotation, shear and projection are refused, and the scale must equal the cache's ratio on
    // both axes, with no clip, source-over and full opacity, so per-pixel SourceOver gives what
    // drawImage would.
    if (m.type() > QTransform::TxScale || m.m11() != scale_ || m.m22() != scale_ || painter.hasClipping()
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
        return nullptr;
    return image;
}

const GlyphCache::Stamp* GlyphCache::StampOn(size_t glyph, QRgb background) const
{
    // The pointer returned lasts only until the next StampOn for the same glyph, since push_back
    // may reallocate.
    std::vector<Stamp>& stamps = stamps_[glyph];
    for (const Stamp& stamp : stamps)
        if (stamp.background == background)
            return &stamp;
    if (stamps.size() >= kStampsPerGlyph)
        return nullptr;
    const QRect& ink = ink_[glyph];
    // The stamp is prefilled with the background, so box pixels without ink come out as the
    // background.
    Stamp stamp{background, std::vector<QRgb>(static_cast<size_t>(ink.width()) * ink.height(), background)};
    for (const InkPixel& pixel : pixels_[glyph]) {
        const auto at = static_cast<size_t>(pixel.y - ink.top()) * ink.width() + (pixel.x - ink.left());
        stamp.pixels[at] = SourceOver(background, pixel.value);
    }
    stamps.push_back(std::move(stamp));
    return &stamps.back();
}

void GlyphCache::Blend(QImage& target, int x, int y, size_t glyph) const
{
    // This is the device position of the glyph image's top-left: at x = 10, y = 4 and scale 2 it
    // is ((10 - kPad) * 2, 8).
    const QPoint origin((x - kPad) * scale_, y * scale_);
    const QRect box = ink_[glyph].translated(origin);
    if (box.isEmpty())
        return;
    const bool inside = target.rect().contains(box);
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const auto row = [&](int r) { return reinterpret_cast<QRgb*>(bits + r * stride); };
    if (inside) {
        // On one colour throughout, the box is copied from its stamp.
        const QRgb background = row(box.top())[box.left()];
        bool plain = true;
        for (int r = box.top(); plain && r <= box.bottom(); ++r) {
            const QRgb* line = row(r);
            for (int c = box.left(); c <= box.right(); ++c)
                if (line[c] != background) {
                    plain = false;
                    break;
                }
        }
        // Once a glyph holds kStampsPerGlyph backgrounds, a new one gets no stamp and the pixels
        // are blended one by one below.
        if (const Stamp* stamp = plain ? StampOn(glyph, background) : nullptr) {
            const size_t width = static_cast<size_t>(box.width());
            for (int r = 0; r < box.height(); ++r)
                std::memcpy(row(box.top() + r) + box.left(), stamp->pixels.data() + r * width, width * sizeof(QRgb));
            return;
        }
    }
    for (const InkPixel& pixel : pixels_[glyph]) {
        const int column = origin.x() + pixel.x;
        const int r = origin.y() + pixel.y;
        // A box reaching past the image is clipped pixel by pixel; one inside needs no check.
        if (!inside && (column < 0 || r < 0 || column >= target.width() || r >= target.height()))
            continue;
        QRgb& dst = row(r)[column];
        dst = SourceOver(dst, pixel.value);
    }
}

void GlyphCache::Draw(QPainter& painter, int x, int y, const QString& text) const
{
    QImage* direct = DirectTarget(painter);
    for (QChar c : text) {
        const auto i = static_cast<size_t>(Index(c));
        if (direct)
            Blend(*direct, x, y, i);
        else
            painter.drawImage(QPoint(x - kPad, y), images_[i]);
        x += advances_[i];
    }
}
