// Draws every picture the supervisory program loads from Imagem/: the main panel background,
// the front panels of the eleven devices, the LEDs and the small icons.
// Usage: desenhar <output folder> <scratch folder>
// The logo is written to the scratch folder as PNG; gerar.sh turns it into the GIF.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Paints a fixed set of pictures in memory with QPainter and writes them out as PNG or JPEG files.
// main() stores the two output folders in globals, then calls one routine per group of pictures.
// Each routine builds a QImage, paints it from back to front with shared helpers for bodies,
// displays, LEDs and keys, and hands it to save(). The folders must be set before the first save,
// because save() reads them from the globals. A failed write does not stop the run; it clears a
// shared flag that main() turns into the exit code.
QString g_out;
// Used by logo() alone; the other pictures go to g_out, the default folder of save().
QString g_scratch;
// Starts true and is cleared by save() without being set again, so one failed write among many
// still shows when main() ends.
bool g_ok = true;

// ---------------------------------------------------------------- basics

QImage newImage(int w, int h, QColor fill = Qt::transparent) {
    // The fill is needed because a new QImage holds undefined pixels. Premultiplied alpha suits
    // QPainter's blending of the many half-transparent layers used here.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// The default folder is read from g_out at each call, not once at start-up, so main() has to
// assign it first. The ending of the name alone picks the format: ".jpg" in lower case gives JPEG,
// anything else PNG.
void save(const QImage& img, const QString& name, const QString& dir = g_out) {
    const QString path = QDir(dir).filePath(name);
    bool ok;
    if (name.endsWith(".jpg")) {
        // JPEG has no alpha channel, so the picture is flattened to RGB32 first. Transparent
        // pixels would come out black, which is why pictures saved as .jpg start from an opaque
        // fill such as white or kPaper.
        ok = img.convertToFormat(QImage::Format_RGB32).save(path, "JPG", 90);
    } else {
        ok = img.save(path, "PNG", 0);  // 0 = strongest compression
    }
    // A failure is reported and remembered, but the run goes on, so one run lists all the files
    // that could not be written.
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        g_ok = false;
    }
}

// Sizes are in pixels, not points, so the lettering keeps its size relative to the drawing
// whatever resolution the platform reports. If the family is not installed, Qt substitutes another
// font and text widths may shift.
QFont font(int px, bool bold = false, const QString& family = QStringLiteral("DejaVu Sans")) {
    QFont f(family);
    f.setPixelSize(px);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont mono(int px, bool bold = true) {
    return font(px, bold, QStringLiteral("DejaVu Sans Mono"));
}

// Font and pen are changed between save() and restore(), so callers can mix text with shapes and
// keep their own pen. The flags are Qt alignment flags; left-aligned captions pass AlignLeft
// together with AlignVCenter.
void text(QPainter& p, const QRectF& r, const QString& s, const QFont& f, QColor c,
          int flags = Qt::AlignCenter) {
    p.save();
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, flags, s);
    p.restore();
}

// Text with extra spacing between letters, centred in r.
void spacedText(QPainter& p, const QRectF& r, const QString& s, QFont f, QColor c, qreal spacing) {
    // Absolute spacing is added after each letter, the last one included, so the visible word
    // would sit half a gap too far left. Moving the rectangle right by spacing / 2 corrects this:
    // with 2.5 the shift is 1.25 pixels. The font is taken by value, so the caller's copy keeps
    // its normal spacing.
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    text(p, r.adjusted(spacing / 2, 0, spacing / 2, 0), s, f, c);
}

// Takes a painter that is not yet active. Callers declare the image before the painter, so the
// painter is destroyed first, and they call end() before the image is saved or returned.
QPainter* begin(QImage& img, QPainter& p) {
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    return &p;
}

// Soft shadow under a rounded body; dy moves it down.
void shadow(QPainter& p, const QRectF& r, qreal radius, qreal dy = 2.5, int strength = 14, int spread = 6) {
    p.save();
    p.setPen(Qt::NoPen);
    // Stacks translucent rectangles from the largest to the smallest, so the alpha adds up towards
    // the middle and fades at the edge. With the defaults, the outermost (i = 6) reaches 3.6
    // pixels past each side, 1.8 above and 4.8 below before the dy shift, while the middle, under
    // all six layers of alpha 14, ends near 29 percent black.
    for (int i = spread; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, strength));
        const QRectF s = r.adjusted(-i * 0.6, -i * 0.3, i * 0.6, i * 0.8).translated(0, dy);
        p.drawRoundedRect(s, radius + i * 0.6, radius + i * 0.6);
    }
    p.restore();
}

// Moulded enclosure: gradient body, dark rim, light top edge.
void housing(QPainter& p, const QRectF& r, qreal radius, QColor c, bool withShadow = true) {
    if (withShadow) shadow(p, r, radius);
    p.save();
    // Qt's lighter(135) multiplies the brightness by 1.35 and darker(135) divides it by 1.35. The
    // stops at 0.08 and 0.9 squeeze the strong changes into the top and bottom edges and leave the
    // middle almost flat.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, c.lighter(135));
    g.setColorAt(0.08, c.lighter(112));
    g.setColorAt(0.9, c);
    g.setColorAt(1, c.darker(135));
    p.setBrush(g);
    p.setPen(QPen(c.darker(220), 1));
    p.drawRoundedRect(r, radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.setBrush(Qt::NoBrush);
    // The highlight runs 1.2 pixels inside the rim, with the radius reduced by 1 so that its
    // corners stay roughly parallel to the outer ones.
    p.drawRoundedRect(r.adjusted(1.2, 1.2, -1.2, -1.2), radius - 1, radius - 1);
    p.restore();
}

// Flat inset face (the printed front foil).
void face(QPainter& p, const QRectF& r, qreal radius, QColor c) {
    p.save();
    // The contrast is weaker than in housing(), and there is no shadow, so the foil reads as lying
    // flat inside the body.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, c.lighter(112));
    g.setColorAt(1, c.darker(108));
    p.setBrush(g);
    p.setPen(QPen(c.darker(160), 1));
    p.drawRoundedRect(r, radius, radius);
    p.restore();
}

// Display glass: dark window with a faint reflection.
void glass(QPainter& p, const QRectF& r, QColor c, qreal radius = 2) {
    p.save();
    p.setPen(QPen(QColor(0, 0, 0, 200), 1.2));
    p.setBrush(c);
    p.drawRoundedRect(r, radius, radius);
    // The gradient reaches zero alpha at 55 percent of the height, exactly where the rectangle
    // below ends after losing 45 percent. Changing one figure without the other would leave a
    // visible edge across the glass.
    QLinearGradient g(r.topLeft(), QPointF(r.left(), r.top() + r.height() * 0.55));
    g.setColorAt(0, QColor(255, 255, 255, 38));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(1, 1, -1, -r.height() * 0.45), radius, radius);
    p.restore();
}

// Back-lit character LCD with dark pixels.
void lcdPanel(QPainter& p, const QRectF& r, QColor back) {
    p.save();
    // The dark surround is drawn 2 pixels outside r on each side, so neighbouring items must leave
    // that margin. The lit area itself fills r exactly.
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    p.setBrush(QColor(25, 25, 25));
    p.drawRoundedRect(r.adjusted(-2, -2, 2, 2), 3, 3);
    QRadialGradient g(r.center(), r.width() * 0.7);
    g.setColorAt(0, back.lighter(112));
    g.setColorAt(1, back.darker(118));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(r);
    p.restore();
}

// Small panel LED.
void dot(QPainter& p, QPointF c, qreal r, QColor col, bool lit) {
    p.save();
    // The dark socket comes first and is 0.9 pixels wider than the lens, so a ring of it stays
    // visible around the colour.
    p.setPen(QPen(QColor(0, 0, 0, 170), 0.8));
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(c, r + 0.9, r + 0.9);
    // The glow reaches 2.6 times the radius and goes under the lens. It can spill over
    // neighbouring items, so an LED drawn later lies on top of the glow of an earlier one.
    if (lit) {
        QRadialGradient glow(c, r * 2.6);
        glow.setColorAt(0, QColor(col.red(), col.green(), col.blue(), 110));
        glow.setColorAt(1, QColor(col.red(), col.green(), col.blue(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, r * 2.6, r * 2.6);
    }
    // The gradient centre is moved up and to the left, so the lens looks like a dome lit from that
    // side.
    QRadialGradient g(c - QPointF(r * 0.3, r * 0.35), r * 1.3);
    if (lit) {
        g.setColorAt(0, col.lighter(175));
        g.setColorAt(0.5, col);
        g.setColorAt(1, col.darker(140));
    } else {
        // The unlit shade keeps the hue, halves the saturation and fixes the brightness at 70 of
        // 255. For the red (255, 40, 30) the saturation drops from 225 to 112, so the LED still
        // hints at its colour. Callers therefore pass the lit colour in both cases.
        QColor off = QColor::fromHsv(col.hsvHue(), col.hsvSaturation() / 2, 70);
        g.setColorAt(0, off.lighter(150));
        g.setColorAt(1, off.darker(130));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    // A small reflection is drawn in both states, only fainter when the LED is off, so that the
    // lens still looks like glass.
    p.setBrush(QColor(255, 255, 255, lit ? 170 : 80));
    p.drawEllipse(QRectF(c.x() - r * 0.55, c.y() - r * 0.7, r * 0.7, r * 0.5));
    p.restore();
}

// Membrane key with a label or symbol.
void key(QPainter& p, const QRectF& r, const QString& label, QColor c = QColor(70, 74, 80),
         QColor ink = QColor(235, 235, 235), int px = 0) {
    // A dark copy 1.2 pixels lower acts as the shadow; the key then covers all of it but the lower
    // edge.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(r.translated(0, 1.2), 3, 3);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, c.lighter(150));
    g.setColorAt(0.45, c.lighter(115));
    g.setColorAt(1, c.darker(120));
    p.setBrush(g);
    p.setPen(QPen(c.darker(200), 0.8));
    p.drawRoundedRect(r, 3, 3);
    p.restore();
    // An empty label draws nothing, which lets callers paint a triangle() on the key afterwards. A
    // px of 0 means half the key height, so a key 20 pixels high would get 10-pixel letters.
    if (!label.isEmpty()) text(p, r, label, font(px ? px : int(r.height() * 0.5), true), ink);
}

// Triangle symbol pointing up (dir = -1) or down (dir = 1), or left/right when horizontal.
void triangle(QPainter& p, QPointF c, qreal s, int dir, bool horizontal, QColor col) {
    // The base lies 0.6 s behind the centre and the tip 0.8 s ahead of it, in the direction of
    // dir. For the vertical case with s = 6 and dir = -1, the base is 3.6 pixels below c and the
    // tip 4.8 above it, because y grows downwards.
    QPolygonF t;
    if (!horizontal)
        t << c + QPointF(-s, -dir * s * 0.6) << c + QPointF(s, -dir * s * 0.6)
          << c + QPointF(0, dir * s * 0.8);
    else
        t << c + QPointF(-dir * s * 0.6, -s) << c + QPointF(-dir * s * 0.6, s)
          << c + QPointF(dir * s * 0.8, 0);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    p.drawPolygon(t);
    p.restore();
}

// The slot width follows the radius, so the same routine serves heads of radius 3 and radius 4.
// The painter state is restored, so callers can draw screws in the middle of other shapes.
void screw(QPainter& p, QPointF c, qreal r) {
    p.save();
    QRadialGradient g(c - QPointF(r * 0.3, r * 0.3), r * 1.4);
    g.setColorAt(0, QColor(235, 235, 235));
    g.setColorAt(1, QColor(120, 124, 130));
    p.setBrush(g);
    p.setPen(QPen(QColor(70, 70, 75), 0.7));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(QColor(60, 60, 65), r * 0.35));
    p.drawLine(c + QPointF(-r * 0.6, r * 0.6), c + QPointF(r * 0.6, -r * 0.6));
    p.restore();
}

// ---------------------------------------------------------------- seven-segment display

// Segments a..g for the characters the devices show.
QString segmentsOf(QChar ch) {
    // Matching is case-sensitive and each letter exists in one case only: 'r' gives a shape, 'R'
    // falls to the default. A character without an entry, a space included, returns no segments,
    // so its cell is drawn fully unlit. That is how the device fronts get blank displays.
    switch (ch.unicode()) {
        case '0':
            return "abcdef";
        case '1':
            return "bc";
        case '2':
            return "abdeg";
        case '3':
            return "abcdg";
        case '4':
            return "bcfg";
        case '5':
            return "acdfg";
        case '6':
            return "acdefg";
        case '7':
            return "abc";
        case '8':
            return "abcdefg";
        case '9':
            return "abcdfg";
        case '-':
            return "g";
        case 'P':
            return "abefg";
        case 'C':
            return "adef";
        case 'A':
            return "abcefg";
        case 'L':
            return "def";
        case 'E':
            return "adefg";
        case 'r':
            return "eg";
        case 'o':
            return "cdeg";
        case 'n':
            return "ceg";
        case 't':
            return "defg";
        case 'H':
            return "bcefg";
        case 'U':
            return "bcdef";
        case 'd':
            return "bcdeg";
        case 'b':
            return "cdefg";
        case '*':
            return "abfg";  // degree sign
        default:
            return "";
    }
}

// Splits the string into cells of equal width and paints all seven segments and the decimal point
// of each, in either the on or the off colour. Passing a transparent off colour paints the lit
// parts alone. The slant is the sideways shift per pixel of height.
void sevenSeg(QPainter& p, const QRectF& r, const QString& s, QColor on, QColor off, qreal slant = 0.1) {
    QStringList cells;
    std::vector<bool> point;
    for (QChar ch : s) {
        // A point belongs to the digit before it and takes no cell of its own: "12.5" gives three
        // cells with the point set on the second. A point at the very start has no digit to join,
        // so it becomes a cell of its own, which stays dark.
        if (ch == '.' && !cells.isEmpty()) {
            point.back() = true;
        } else {
            cells << QString(ch);
            point.push_back(false);
        }
    }
    const int n = cells.size();
    // Leaving here on an empty string avoids a division by zero in the cell width below.
    if (n == 0) return;
    const qreal cw = r.width() / n;
    const qreal h = r.height();
    // The digit takes 72 percent of its cell unless that would make it too broad for its height.
    // For three cells in a 132 x 40 area the cell is 44 wide, so the choice is between 31.68 and
    // 22.4, and 22.4 wins. The stroke is then a fifth of that, 4.48, and is held at 1.2 or more so
    // that tiny digits stay readable.
    const qreal w = qMin(cw * 0.72, h * 0.56);
    const qreal t = qMax(1.2, w * 0.2);
    const qreal gap = t * 0.12;
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
        // Only 45 percent of the spare width goes to the left of the digit. The larger share on
        // the right leaves room for the slanted top and for the decimal point.
        const qreal x0 = r.left() + i * cw + (cw - w) * 0.45;
        const qreal y0 = r.top();
        // Shears a point to the right by its height above the base line. With a height of 40 and a
        // slant of 0.1, the top moves 4 pixels and the bottom none, so the digits lean without
        // moving their feet.
        auto sk = [&](qreal x, qreal y) { return QPointF(x + (y0 + h - y) * slant, y); };
        // Builds a six-sided bar with pointed ends on the centre line y. The gap pulls the points
        // back from the corner, so adjoining segments stay separate.
        auto hseg = [&](qreal xa, qreal xb, qreal y) {
            QPolygonF q;
            q << sk(xa + gap, y) << sk(xa + gap + t / 2, y - t / 2) << sk(xb - gap - t / 2, y - t / 2)
              << sk(xb - gap, y) << sk(xb - gap - t / 2, y + t / 2) << sk(xa + gap + t / 2, y + t / 2);
            return q;
        };
        // The upright counterpart of hseg. The points go through sk() too, so uprights lean with
        // the rest of the digit.
        auto vseg = [&](qreal x, qreal ya, qreal yb) {
            QPolygonF q;
            q << sk(x, ya + gap) << sk(x + t / 2, ya + gap + t / 2) << sk(x + t / 2, yb - gap - t / 2)
              << sk(x, yb - gap) << sk(x - t / 2, yb - gap - t / 2) << sk(x - t / 2, ya + gap + t / 2);
            return q;
        };
        const qreal xl = x0 + t / 2, xr = x0 + w - t / 2;
        const qreal yt = y0 + t / 2, ym = y0 + h / 2, yb = y0 + h - t / 2;
        // The order has to be a to g, since the loop below turns the index into the letter: top,
        // upper right, lower right, bottom, lower left, upper left, middle. The coordinates are
        // centre lines, hence the half stroke taken off at the outer edges.
        const QPolygonF seg[7] = {hseg(xl, xr, yt), vseg(xr, yt, ym), vseg(xr, ym, yb), hseg(xl, xr, yb),
                                  vseg(xl, ym, yb), vseg(xl, yt, ym), hseg(xl, xr, ym)};
        const QString lit = segmentsOf(cells[i][0]);
        for (int k = 0; k < 7; ++k) {
            // Index k stands for the letter 'a' + k. For '5', segmentsOf() returns "acdfg", so
            // only 1 (b) and 4 (e) get the off colour.
            const bool isOn = lit.contains(QChar('a' + k));
            p.setBrush(isOn ? on : off);
            p.drawPolygon(seg[k]);
        }
        // The point sits just right of the digit at the height of the bottom segment and is
        // sheared along with it. It is drawn for each cell, so an unlit display shows its dim
        // points as well.
        const QPointF dp = sk(x0 + w + t * 0.55, yb);
        p.setBrush(point[i] ? on : off);
        p.drawEllipse(dp, t * 0.55, t * 0.55);
    }
    p.restore();
}

// Seven-segment readout in a dark window, with glow on the lit segments.
void segDisplay(QPainter& p, const QRectF& win, const QRectF& digits, const QString& s, QColor on) {
    // win is the whole window and digits the smaller area inside it for the characters; both are
    // in the painter's coordinates. The space left between them is where callers print a unit such
    // as the degree sign over the glass.
    glass(p, win, QColor(16, 10, 10));
    // Unlit segments get a sixteenth of the lit colour plus a small base, so they stay just
    // visible against the window. With (255, 44, 30), integer division gives (35, 18, 17).
    const QColor off(on.red() / 16 + 20, on.green() / 16 + 16, on.blue() / 16 + 16);
    // A blurred copy behind the digits stands in for the light bleeding in the glass.
    QImage halo(win.size().toSize() * 2, QImage::Format_ARGB32_Premultiplied);
    // Image memory is undefined until filled, and anything left in it would show up as a stain in
    // the halo.
    halo.fill(Qt::transparent);
    {
        // This painter lives in its own block so that it is destroyed, and painting on halo is
        // finished, before the image is scaled below.
        QPainter h(&halo);
        h.setRenderHint(QPainter::Antialiasing);
        h.scale(2, 2);
        // Moves the window's corner to the origin of the image. Qt applies the latest
        // transformation to a point first, so the shift is in window units and the doubling
        // follows. In the other order the shift would have to be doubled by hand.
        h.translate(-win.topLeft());
        sevenSeg(h, digits, s, QColor(on.red(), on.green(), on.blue(), 150), Qt::transparent);
    }
    // Shrinking to an eighth and smoothly enlarging again is a cheap blur. A window of 172 x 56 is
    // drawn at 344 x 112, reduced to 43 x 14 and stretched back to 172 x 56, so fine detail is
    // lost and the light spreads.
    QImage blurred = halo.scaled(halo.size() / 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .scaled(win.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The first pass lays down lit and unlit segments, and the halo then goes over them. The last
    // pass repeats the lit segments in a lighter shade, which keeps their edges sharp above the
    // blur. With a string of spaces, the halo and the last pass add nothing, and only the dim
    // segments remain.
    sevenSeg(p, digits, s, on, off);
    p.save();
    // The opacity applies to the halo alone; restore() brings it back to full before the digits
    // are drawn again.
    p.setOpacity(0.55);
    p.drawImage(win.topLeft(), blurred);
    p.restore();
    sevenSeg(p, digits, s, on.lighter(112), Qt::transparent);
}

// ---------------------------------------------------------------- LEDs

QImage ledImage(QColor lens, bool lit) {
    // The coordinates below are fixed for this 32 x 32 canvas, with the centre at (16, 16). Layers
    // go on from the outside in: shadow, bezel, inner rim, lens, reflections.
    QImage img = newImage(32, 32);
    QPainter p;
    begin(img, p);
    const QPointF c(16, 16);
    p.setPen(Qt::NoPen);
    // Drop shadow and metal bezel.
    QRadialGradient sh(c + QPointF(0, 1), 16);
    // Up to 82 percent of the radius the shadow keeps its full strength, but the bezel hides that
    // part. Only the fading ring beyond it is seen.
    sh.setColorAt(0.82, QColor(0, 0, 0, 90));
    sh.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(sh);
    p.drawEllipse(c + QPointF(0, 0.8), 16, 16);
    QLinearGradient bz(0, 1.5, 0, 30.5);
    bz.setColorAt(0, QColor(250, 251, 252));
    bz.setColorAt(0.5, QColor(168, 173, 179));
    bz.setColorAt(1, QColor(92, 97, 103));
    p.setBrush(bz);
    p.setPen(QPen(QColor(80, 84, 90), 0.8));
    p.drawEllipse(c, 14.6, 14.6);
    // The rim runs from dark to light, opposite to the bezel around it, which makes the lens look
    // sunk into the metal.
    QLinearGradient rim(0, 4, 0, 28);
    rim.setColorAt(0, QColor(60, 63, 68));
    rim.setColorAt(1, QColor(200, 204, 208));
    p.setBrush(rim);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, 12.6, 12.6);
    // Lens.
    QRadialGradient lg(c + QPointF(0, 1.5), 12, c + QPointF(-1.5, -1));
    // The gradient's focal point lies above and to the left of its centre, so the brightest spot
    // is off-centre. A lit lens goes through a much lighter core; an unlit one changes little, so
    // the two states differ in more than colour.
    if (lit) {
        lg.setColorAt(0, lens.lighter(190));
        lg.setColorAt(0.3, lens.lighter(130));
        lg.setColorAt(0.75, lens);
        lg.setColorAt(1, lens.darker(170));
    } else {
        lg.setColorAt(0, lens.lighter(120));
        lg.setColorAt(0.7, lens);
        lg.setColorAt(1, lens.darker(190));
    }
    p.setBrush(lg);
    p.setPen(QPen(lens.darker(260), 0.8));
    p.drawEllipse(c, 11.4, 11.4);
    // Reflections: a bright cap on top, a faint crescent at the bottom.
    QLinearGradient hl(0, 5.2, 0, 15.5);
    hl.setColorAt(0, QColor(255, 255, 255, lit ? 230 : 190));
    hl.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(hl);
    p.drawEllipse(QRectF(9.2, 5.4, 13.6, 9.6));
    QRadialGradient lo(QPointF(16, 27), 8);
    lo.setColorAt(0, QColor(255, 255, 255, lit ? 110 : 45));
    lo.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(lo);
    p.drawEllipse(QRectF(9, 21, 14, 6));
    // Finish painting before the image leaves the function; an image should not be passed on while
    // a painter is still active on it.
    p.end();
    return img;
}

// For the unlit pictures the lens colour is already dull, because ledImage() does not dim the
// colour it is given, unlike dot(), which works out its own unlit shade.
void leds() {
    save(ledImage(QColor(236, 28, 24), true), "led_on.png");
    save(ledImage(QColor(96, 46, 44), false), "led_of.png");
    save(ledImage(QColor(222, 24, 24), true), "led_vermelho.png");
    save(ledImage(QColor(36, 200, 60), true), "led_verde.png");
    save(ledImage(QColor(250, 196, 0), true), "led_amarelo.png");
    save(ledImage(QColor(150, 154, 160), false), "led_cinza.png");
}

// ---------------------------------------------------------------- small icons

QPainterPath roundedArrow(bool up, qreal s) {
    // Arrow on an s x s canvas: wide head, short shaft.
    QPainterPath a;
    // The seven corners are fractions of s, symmetrical about the middle line: the shaft runs from
    // 0.34 to 0.66 and the head from 0.1 to 0.9 of the width.
    const qreal m = s / 2;
    QPolygonF poly;
    poly << QPointF(m, s * 0.08) << QPointF(s * 0.9, s * 0.5) << QPointF(s * 0.66, s * 0.5)
         << QPointF(s * 0.66, s * 0.92) << QPointF(s * 0.34, s * 0.92) << QPointF(s * 0.34, s * 0.5)
         << QPointF(s * 0.1, s * 0.5);
    a.addPolygon(poly);
    a.closeSubpath();
    // The downward arrow is the upward one mirrored, each y becoming s - y. With s = 48 the tip
    // moves from 3.84 to 44.16. Mirroring the path and not the finished picture keeps light and
    // shadow coming from above in both icons.
    if (!up) a = QTransform().translate(0, s).scale(1, -1).map(a);
    return a;
}

QImage arrowIcon(bool up) {
    const int S = 48;
    QImage img = newImage(S, S);
    QPainter p;
    begin(img, p);
    const QColor base = up ? QColor(38, 150, 64) : QColor(204, 52, 42);
    QPainterPath a = roundedArrow(up, S);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawPath(a.translated(0, 1.5));
    QLinearGradient g(0, 0, S, S);
    g.setColorAt(0, base.lighter(150));
    g.setColorAt(0.5, base);
    g.setColorAt(1, base.darker(135));
    p.setBrush(g);
    QPen pen(base.darker(190), 1.6);
    // Rounded joins soften the outline at the corners; the default bevel join would cut them off
    // flat.
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.drawPath(a);
    // Gloss over the upper half.
    p.setClipPath(a);
    // The gloss is a plain rectangle cut to the arrow by the clip path. The clip stays in force
    // until the painter ends, so anything drawn later would be cut as well.
    QLinearGradient gl(0, 0, 0, S * 0.55);
    gl.setColorAt(0, QColor(255, 255, 255, 120));
    gl.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gl);
    p.drawRect(QRectF(0, 0, S, S * 0.5));
    p.end();
    return img;
}

// Round glossy button with a symbol painted by draw().
QImage roundButton(QColor base, const std::function<void(QPainter&, qreal)>& draw) {
    // The canvas is 48 x 48 with its centre at (24, 24), and the symbols passed in are laid out
    // for exactly this size. Changing S means changing their coordinates too.
    const int S = 48;
    QImage img = newImage(S, S);
    QPainter p;
    begin(img, p);
    const QPointF c(24, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 55));
    p.drawEllipse(c + QPointF(0, 1.2), 22.5, 22.5);
    QRadialGradient g(c + QPointF(-5, -7), 30);
    g.setColorAt(0, base.lighter(160));
    g.setColorAt(0.55, base);
    g.setColorAt(1, base.darker(150));
    p.setBrush(g);
    p.setPen(QPen(base.darker(200), 1.2));
    p.drawEllipse(c, 21.5, 21.5);
    // The symbol is painted after the disc and before the gloss, so the reflection lies over it.
    // The callback may leave any pen and brush behind, because both are set again straight after
    // it.
    draw(p, S);
    QLinearGradient gl(0, 3, 0, 26);
    gl.setColorAt(0, QColor(255, 255, 255, 130));
    gl.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gl);
    p.drawEllipse(QRectF(9, 3.5, 30, 20));
    p.end();
    return img;
}

// The lambdas hold white by reference. That works because roundButton() calls them at once and
// does not keep them beyond the call.
void mediaIcons() {
    const QColor white(255, 255, 255);
    save(roundButton(QColor(40, 160, 70),
                     [&](QPainter& p, qreal) {
                         QPolygonF t;
                         // The triangle's corners average to x = 24.3 and y = 24, so its weight is
                         // centred on the button, though its box, from 19 to 35, sits to the
                         // right.
                         t << QPointF(19, 13.5) << QPointF(35, 24) << QPointF(19, 34.5);
                         p.setPen(QPen(QColor(0, 0, 0, 60), 1));
                         p.setBrush(white);
                         p.drawPolygon(t);
                     }),
         "Play.png");
    save(roundButton(QColor(232, 160, 20),
                     [&](QPainter& p, qreal) {
                         p.setPen(QPen(QColor(0, 0, 0, 60), 1));
                         p.setBrush(white);
                         // The bars cover 16 to 22 and 26 to 32, which places the 4-pixel gap
                         // evenly around the centre at 24.
                         p.drawRoundedRect(QRectF(16, 14, 6, 20), 1.2, 1.2);
                         p.drawRoundedRect(QRectF(26, 14, 6, 20), 1.2, 1.2);
                     }),
         "pause.png");
    save(roundButton(QColor(206, 40, 36),
                     [&](QPainter& p, qreal) {
                         p.setPen(QPen(QColor(0, 0, 0, 60), 1));
                         p.setBrush(white);
                         p.drawRoundedRect(QRectF(16, 16, 16, 16), 2, 2);
                     }),
         "stop.png");
    save(arrowIcon(true), "paracima.png");
    save(arrowIcon(false), "parabaixo.png");
}

// ro is the radius at the tooth tips, ri the radius between teeth and hole the radius of the bore.
// The outline is made of straight edges from one set of corners per tooth.
QPainterPath gearPath(QPointF c, qreal ro, qreal ri, int teeth, qreal hole) {
    QPolygonF poly;
    const qreal step = 2 * M_PI / teeth;
    auto pt = [&](qreal a, qreal r) { return c + QPointF(r * qCos(a), r * qSin(a)); };
    for (int i = 0; i < teeth; ++i) {
        const qreal a = i * step;
        // Within one step the edge climbs until 0.14, stays on the tip until 0.40, falls until
        // 0.54 and then follows the root. For 10 teeth a step is 36 degrees, so the tip runs from
        // about 5 to 14.4 degrees. The extra point at 0.77 bends the root so that it follows the
        // circle more closely.
        poly << pt(a, ri) << pt(a + step * 0.14, ro) << pt(a + step * 0.40, ro) << pt(a + step * 0.54, ri)
             << pt(a + step * 0.77, ri);
    }
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    path.addEllipse(c, hole, hole);
    // With the odd-even rule the inner circle cuts a hole, whichever way the two outlines run.
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

void drawGear(QPainter& p, QPointF c, qreal ro, int teeth, QColor col) {
    // The proportions leave room for the hub ring: with ro = 20 the bore ends at 6, the ring lies
    // around 10 and the teeth start at 15.6.
    const QPainterPath g = gearPath(c, ro, ro * 0.78, teeth, ro * 0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 55));
    p.drawPath(g.translated(0, 1.2));
    QLinearGradient lg(c - QPointF(ro, ro), c + QPointF(ro, ro));
    lg.setColorAt(0, col.lighter(165));
    lg.setColorAt(0.5, col);
    lg.setColorAt(1, col.darker(150));
    p.setBrush(lg);
    p.setPen(QPen(col.darker(210), 1.1));
    p.drawPath(g);
    // Hub ring.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(col.darker(130), ro * 0.09));
    p.drawEllipse(c, ro * 0.5, ro * 0.5);
}

void gearsIcon() {
    QImage img = newImage(64, 64);
    QPainter p;
    begin(img, p);
    // The order decides which gear is in front. The centres are about 28 pixels apart and the
    // radii add up to 34, so they overlap and the second one covers the first.
    drawGear(p, QPointF(24, 26), 20, 10, QColor(120, 130, 142));
    drawGear(p, QPointF(45, 45), 14, 8, QColor(60, 120, 196));
    p.end();
    save(img, "gears.png");
}

void confiIcon() {
    // Three slider tracks with knobs: "adjust settings".
    QImage img = newImage(48, 48);
    QPainter p;
    begin(img, p);
    // ys holds the height of each track and ks the knob's position along it. The coloured part of
    // a track runs from its left end to the knob, so moving a knob takes the coloured line with
    // it.
    const qreal ys[3] = {12, 24, 36};
    const qreal ks[3] = {30, 15, 34};
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(QColor(60, 68, 78), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, ys[i]), QPointF(42, ys[i]));
        p.setPen(QPen(QColor(120, 170, 230), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6.5, ys[i]), QPointF(ks[i], ys[i]));
        // The bright spot is set off towards the upper left, which makes the flat circle look like
        // a raised knob.
        QRadialGradient g(QPointF(ks[i] - 2, ys[i] - 2.5), 8);
        g.setColorAt(0, QColor(245, 248, 252));
        g.setColorAt(1, QColor(40, 110, 190));
        p.setBrush(g);
        p.setPen(QPen(QColor(25, 70, 130), 1.2));
        p.drawEllipse(QPointF(ks[i], ys[i]), 5, 5);
    }
    p.end();
    save(img, "Confi.png");
}

void warningIcon() {
    QImage img = newImage(64, 64);
    QPainter p;
    begin(img, p);
    QPainterPath tri;
    tri.moveTo(32, 5);
    tri.lineTo(60, 55);
    tri.lineTo(4, 55);
    tri.closeSubpath();
    QPen edge(QColor(40, 34, 20), 4.5);
    edge.setJoinStyle(Qt::RoundJoin);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    // The shadow is stroked as wide as the real border, 4.5 pixels. Filled alone, it would be
    // narrower than the sign and hidden behind it.
    p.setPen(QPen(QColor(0, 0, 0, 50), 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tri.translated(0, 1.5));
    QLinearGradient g(0, 5, 0, 56);
    g.setColorAt(0, QColor(255, 224, 90));
    g.setColorAt(1, QColor(245, 170, 0));
    p.setBrush(g);
    p.setPen(edge);
    p.drawPath(tri);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 26, 20));
    QPainterPath bar;
    // The stroke of the exclamation mark narrows from 7.2 to 3.6 pixels and stays centred on x =
    // 32, in line with the dot and the tip of the triangle.
    bar.moveTo(28.4, 20);
    bar.lineTo(35.6, 20);
    bar.lineTo(33.8, 41);
    bar.lineTo(30.2, 41);
    bar.closeSubpath();
    p.drawPath(bar);
    p.drawEllipse(QPointF(32, 47.5), 3.4, 3.4);
    p.end();
    save(img, "warning.png");
}

// IEC transformer symbol: two overlapping windings.
void transformerSymbol(QPainter& p, QPointF c, qreal r, QPen pen) {
    // The centres lie 1.24 r apart, less than the two radii together, so the circles cross. The
    // pen and the empty brush stay set on the painter afterwards, so callers must set their own
    // before drawing on.
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c - QPointF(r * 0.62, 0), r, r);
    p.drawEllipse(c + QPointF(r * 0.62, 0), r, r);
}

// The layers are the rounded tile, the screen, the symbol above it and a gloss over the upper
// half. The coordinates are fixed for 128 x 128.
void appIcon() {
    const int S = 128;
    QImage img = newImage(S, S);
    QPainter p;
    begin(img, p);
    const QRectF r(6, 6, 116, 116);
    shadow(p, r, 24, 3, 12, 6);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(44, 104, 170));
    g.setColorAt(1, QColor(14, 44, 86));
    p.setBrush(g);
    p.setPen(QPen(QColor(10, 32, 64), 1.5));
    p.drawRoundedRect(r, 24, 24);
    // Monitor screen with a trend line.
    const QRectF scr(24, 66, 80, 36);
    p.setBrush(QColor(10, 22, 40));
    p.setPen(QPen(QColor(150, 190, 235), 2));
    p.drawRoundedRect(scr, 5, 5);
    QPolygonF trend;
    // Smaller y is higher up, so the line climbs from 92 on the left to 72 on the right. The
    // points keep inside the screen, which spans y 66 to 102; nothing clips them.
    trend << QPointF(30, 92) << QPointF(44, 88) << QPointF(54, 80) << QPointF(62, 84) << QPointF(72, 74)
          << QPointF(82, 78) << QPointF(98, 72);
    p.setPen(QPen(QColor(90, 230, 120), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(trend);
    transformerSymbol(p, QPointF(64, 40), 19, QPen(QColor(255, 255, 255), 6));
    QLinearGradient gl(0, 6, 0, 64);
    gl.setColorAt(0, QColor(255, 255, 255, 70));
    gl.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gl);
    p.drawRoundedRect(QRectF(8, 8, 112, 56), 22, 22);
    p.end();
    save(img, "128.png");
}

// Brand emblem: an amber ring around a white N.
void emblem(QPainter& p, QPointF c, qreal r) {
    // All measures derive from r, so the emblem can be drawn at any size; logo() uses 32 and
    // titleBlock() uses 24.
    p.save();
    p.setPen(QPen(QColor(246, 166, 35), r * 0.16));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    QPainterPath n;
    // Half width, half height and stroke of the letter. For r = 32 its corners lie about 25.9 from
    // the centre, and the ring's inner edge is at 29.4, so the letter just fits. Raising these
    // factors makes it touch the ring.
    const qreal w = r * 0.52, h = r * 0.62, t = r * 0.24;
    n.moveTo(c + QPointF(-w, h));
    n.lineTo(c + QPointF(-w, -h));
    n.lineTo(c + QPointF(-w + t, -h));
    // The diagonal's upper edge ends a quarter of the half height below the centre, and its lower
    // edge ends the same distance above it. The letter therefore looks the same when turned by
    // half a circle.
    n.lineTo(c + QPointF(w - t, h * 0.25));
    n.lineTo(c + QPointF(w - t, -h));
    n.lineTo(c + QPointF(w, -h));
    n.lineTo(c + QPointF(w, h));
    n.lineTo(c + QPointF(w - t, h));
    n.lineTo(c + QPointF(-w + t, -h * 0.25));
    n.lineTo(c + QPointF(-w + t, h));
    n.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(n);
    p.restore();
}

void logo() {
    // The gradient painted below covers the whole canvas, so this picture has no transparent
    // pixels.
    const int S = 128;
    QImage img = newImage(S, S, QColor(16, 46, 88));
    QPainter p;
    begin(img, p);
    QLinearGradient g(0, 0, 0, S);
    g.setColorAt(0, QColor(30, 74, 132));
    g.setColorAt(1, QColor(12, 36, 70));
    p.fillRect(QRectF(0, 0, S, S), g);
    emblem(p, QPointF(64, 50), 32);
    spacedText(p, QRectF(0, 92, S, 30), "NORVEX", font(22, true), Qt::white, 2.5);
    p.end();
    // The folder is passed explicitly here; without it the picture would land among the finished
    // ones in g_out.
    save(img, "logo_norvex7.png", g_scratch);
}

// ---------------------------------------------------------------- device fronts
// Every display is blank and every LED unlit: the only readings on screen are the live ones.

// Caption printed on a device front.
void printed(QPainter& p, const QRectF& r, const QString& s, int px, QColor c = QColor(225, 228, 232),
             bool bold = true, int flags = Qt::AlignCenter) {
    text(p, r, s, font(px, bold), c, flags);
}

// Row of labelled LEDs: label under each LED.
void ledRow(QPainter& p, qreal x0, qreal x1, qreal y, const QStringList& names, const QList<QColor>& cols,
            const QList<bool>& lit, QColor ink, int px = 6) {
    // The number of names sets the number of LEDs, so cols and lit need at least as many entries;
    // they are indexed without a check.
    const int n = names.size();
    const qreal step = (x1 - x0) / n;
    for (int i = 0; i < n; ++i) {
        // Each LED is centred in its share of the width. Six names between 24 and 196 give a step
        // of 28.67, so the first sits at 38.33. The label box is 4 pixels wider than the share on
        // each side, to let longer words fit.
        const qreal cx = x0 + step * (i + 0.5);
        dot(p, QPointF(cx, y), 2.6, cols[i], lit[i]);
        text(p, QRectF(cx - step / 2 - 4, y + 4, step + 8, px + 3), names[i], font(px, true), ink);
    }
}

// Like the other front panels, this one uses fixed pixel positions: body, face, brand, readout,
// LEDs and keys, each drawn over the one before. The margin around the body stays transparent and
// takes the shadow.
QImage kalder() {
    QImage img = newImage(220, 200);
    QPainter p;
    begin(img, p);
    const QRectF body(10, 6, 200, 184);
    housing(p, body, 8, QColor(48, 52, 58));
    face(p, body.adjusted(8, 8, -8, -8), 4, QColor(30, 33, 37));
    // Brand strip.
    p.fillRect(QRectF(18, 14, 184, 3), QColor(232, 110, 30));
    printed(p, QRectF(24, 20, 90, 16), "KALDER", 13, QColor(245, 245, 245), true,
            Qt::AlignLeft | Qt::AlignVCenter);
    printed(p, QRectF(110, 20, 86, 16), "NORVEX", 8, QColor(246, 166, 35), true,
            Qt::AlignRight | Qt::AlignVCenter);
    // Main readout with channel and unit.
    const QRectF win(24, 40, 172, 56);
    // Three spaces give three unlit digits. The digit area ends at x = 166, which leaves the right
    // end of the window free for the unit and channel printed over the glass next.
    segDisplay(p, win, QRectF(34, 48, 132, 40), "   ", QColor(255, 44, 30));
    printed(p, QRectF(166, 46, 28, 12), "\u00b0C", 10, QColor(90, 34, 30));
    printed(p, QRectF(164, 78, 30, 12), "ENR1", 7, QColor(90, 40, 34));
    // Status LEDs.
    p.setPen(QPen(QColor(80, 84, 90), 0.8));
    p.drawLine(QPointF(24, 104), QPointF(196, 104));
    ledRow(p, 24, 196, 114, {"ALM", "TRIP", "FALHA", "GR1", "GR2", "GR3"},
           {QColor(255, 180, 0), QColor(255, 40, 30), QColor(255, 40, 30), QColor(40, 220, 70),
            QColor(40, 220, 70), QColor(40, 220, 70)},
           {false, false, false, false, false, false}, QColor(200, 204, 210), 7);
    // Keys.
    const QStringList keys = {"\u25c0", "\u25b2", "\u25bc", "ENT"};
    // Keys are 34 wide at a pitch of 42, so 8 pixels separate them. The last one carries a word,
    // not an arrow, and gets smaller letters to fit.
    for (int i = 0; i < 4; ++i)
        key(p, QRectF(30 + i * 42, 134, 34, 20), keys[i], QColor(72, 76, 84), QColor(235, 235, 235),
            i == 3 ? 8 : 10);
    printed(p, QRectF(18, 162, 184, 12), "Monitor de Temperatura do Enrolamento", 7, QColor(160, 166, 174),
            false);
    p.end();
    return img;
}

// The face starts 24 pixels below the top of the body, and the brand is printed on the light strip
// of housing that stays visible above it.
QImage tavix() {
    QImage img = newImage(200, 200);
    QPainter p;
    begin(img, p);
    const QRectF body(8, 6, 184, 186);
    housing(p, body, 8, QColor(196, 201, 207));
    face(p, body.adjusted(7, 24, -7, -7), 4, QColor(46, 58, 74));
    printed(p, QRectF(18, 9, 90, 18), "TAVIX", 14, QColor(30, 52, 90), true,
            Qt::AlignLeft | Qt::AlignVCenter);
    printed(p, QRectF(96, 9, 86, 18), "NORVEX", 8, QColor(30, 52, 90), true,
            Qt::AlignRight | Qt::AlignVCenter);
    // Graphic LCD.
    const QRectF lcd(22, 40, 118, 70);
    lcdPanel(p, lcd, QColor(176, 214, 96));
    // Blank: the live values are the panel's own fields.
    // LED column.
    const QStringList names = {"SUBIR", "BAIXAR", "BLOQ.", "FALHA"};
    const QList<QColor> cols = {QColor(40, 220, 70), QColor(40, 220, 70), QColor(255, 180, 0),
                                QColor(255, 40, 30)};
    for (int i = 0; i < 4; ++i) {
        // The LEDs sit at x = 152, clear of the LCD and its surround, which end at 142. Each label
        // box is centred on the height of its LED, so the two must move together.
        dot(p, QPointF(152, 48 + i * 17), 2.8, cols[i], false);
        text(p, QRectF(157, 43 + i * 17, 30, 10), names[i], font(6, true), QColor(220, 226, 232),
             Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Keypad: raise / lower and navigation.
    key(p, QRectF(22, 122, 30, 24), "", QColor(40, 150, 70));
    // Drawn as a polygon over a key with an empty label, so this symbol does not depend on the
    // font having the glyph.
    triangle(p, QPointF(37, 134), 6, -1, false, Qt::white);
    key(p, QRectF(22, 152, 30, 24), "", QColor(40, 150, 70));
    triangle(p, QPointF(37, 164), 6, 1, false, Qt::white);
    const QStringList nav = {"ESC", "\u25b2", "MENU", "\u25c0", "\u25bc", "\u25b6"};
    for (int i = 0; i < 6; ++i) {
        // The six keys fill a grid of three columns and two rows: i % 3 is the column, i / 3 the
        // row. For i = 4 the key lands at x = 102, y = 152.
        const QRectF k(64 + (i % 3) * 38, 122 + (i / 3) * 30, 32, 24);
        // A label of one character is an arrow symbol and gets 10-pixel letters; a word gets 7 to
        // fit the 32-pixel key.
        key(p, k, nav[i], QColor(92, 100, 112), QColor(240, 240, 240), nav[i].size() > 1 ? 7 : 10);
    }
    printed(p, QRectF(16, 178, 168, 10), "Rel\u00e9 Regulador de Tens\u00e3o", 6, QColor(190, 198, 210),
            false);
    p.end();
    return img;
}

QImage sorel() {
    // Starts from white, not from transparent, because devices() saves this panel as JPEG.
    QImage img = newImage(200, 170, Qt::white);
    QPainter p;
    begin(img, p);
    const QRectF body(8, 8, 184, 150);
    housing(p, body, 7, QColor(64, 70, 78));
    face(p, body.adjusted(6, 6, -6, -6), 4, QColor(38, 44, 52));
    p.fillRect(QRectF(14, 14, 172, 18), QColor(28, 92, 170));
    printed(p, QRectF(20, 14, 80, 18), "SOREL", 12, Qt::white, true, Qt::AlignLeft | Qt::AlignVCenter);
    printed(p, QRectF(100, 14, 80, 18), "NORVEX", 8, QColor(246, 166, 35), true,
            Qt::AlignRight | Qt::AlignVCenter);
    // Two readouts: oil and winding.
    const QColor green(60, 255, 110);
    const char* labels[2] = {"\u00d3LEO", "ENROL."};
    const char* values[2] = {"   ", "   "};
    for (int i = 0; i < 2; ++i) {
        // The two rows lie 34 pixels apart, at 40 and 74. Caption, window and unit are all placed
        // from y, so a row moves as a whole.
        const qreal y = 40 + i * 34;
        printed(p, QRectF(20, y, 40, 28), labels[i], 7, QColor(190, 200, 210), true,
                Qt::AlignLeft | Qt::AlignVCenter);
        segDisplay(p, QRectF(62, y, 96, 28), QRectF(68, y + 4, 76, 20), values[i], green);
        printed(p, QRectF(158, y, 22, 28), "\u00b0C", 9, QColor(190, 200, 210));
    }
    ledRow(p, 18, 182, 116, {"ALM", "TRIP", "FALHA", "AUX", "GR1", "GR2"},
           {QColor(255, 180, 0), QColor(255, 40, 30), QColor(255, 40, 30), QColor(60, 140, 255),
            QColor(40, 220, 70), QColor(40, 220, 70)},
           {false, false, false, false, false, false}, QColor(200, 206, 214), 6);
    const QStringList keys = {"P", "\u25b2", "\u25bc"};
    for (int i = 0; i < 3; ++i)
        key(p, QRectF(54 + i * 34, 134, 26, 16), keys[i], QColor(80, 88, 98), Qt::white, 8);
    p.end();
    return img;
}

// The background is a parameter because devices() saves this panel twice: on white for the JPEG
// and on transparent for the PNG.
QImage lumo(QColor background) {
    QImage img = newImage(160, 140, background);
    QPainter p;
    begin(img, p);
    const QRectF body(8, 6, 144, 126);
    housing(p, body, 8, QColor(214, 218, 222));
    face(p, body.adjusted(6, 22, -6, -6), 4, QColor(36, 58, 64));
    printed(p, QRectF(16, 8, 70, 16), "LUMO", 12, QColor(20, 110, 120), true,
            Qt::AlignLeft | Qt::AlignVCenter);
    printed(p, QRectF(80, 8, 64, 16), "NORVEX", 7, QColor(40, 60, 80), true,
            Qt::AlignRight | Qt::AlignVCenter);
    // Level bar graph: ten segments, lower five lit.
    const QRectF bar(22, 36, 18, 76);
    glass(p, bar.adjusted(-3, -3, 3, 3), QColor(14, 18, 18));
    for (int i = 0; i < 10; ++i) {
        // Counts from the bottom up. The pitch is 7.6, a tenth of the 76-pixel bar, and each
        // segment is 5.6 high, so 2 pixels stay dark between neighbours. Segment 0 has its top at
        // 105.4.
        const QRectF seg(bar.left(), bar.bottom() - (i + 1) * 7.6 + 1, bar.width(), 5.6);
        // The two lowest segments are amber, the two highest red and the six between them teal.
        const QColor c = i < 2 ? QColor(255, 170, 0) : i > 7 ? QColor(255, 60, 40) : QColor(40, 220, 180);
        // Each segment is filled with a sixth of its colour plus 20, which looks like an unlit
        // lamp. Amber (255, 170, 0) becomes (62, 48, 20).
        p.fillRect(seg, QColor(c.red() / 6 + 20, c.green() / 6 + 20, c.blue() / 6 + 20));
    }
    segDisplay(p, QRectF(52, 34, 86, 32), QRectF(58, 39, 66, 22), "   ", QColor(40, 235, 190));
    printed(p, QRectF(124, 50, 14, 14), "%", 8, QColor(30, 80, 70));
    printed(p, QRectF(52, 68, 86, 10), "N\u00cdVEL DE \u00d3LEO", 6, QColor(180, 210, 214));
    ledRow(p, 50, 140, 86, {"BAIXO", "ALTO", "FALHA"},
           {QColor(255, 180, 0), QColor(255, 180, 0), QColor(255, 40, 30)}, {false, false, false},
           QColor(200, 220, 224), 6);
    key(p, QRectF(60, 104, 28, 16), "\u25b2", QColor(70, 92, 98), Qt::white, 8);
    key(p, QRectF(100, 104, 28, 16), "\u25bc", QColor(70, 92, 98), Qt::white, 8);
    p.end();
    return img;
}

QImage ostra() {
    QImage img = newImage(150, 150);
    QPainter p;
    begin(img, p);
    const QRectF body(6, 5, 138, 138);
    housing(p, body, 8, QColor(40, 42, 46));
    face(p, body.adjusted(6, 6, -6, -6), 4, QColor(26, 28, 31));
    p.fillRect(QRectF(12, 11, 126, 3), QColor(240, 196, 20));
    printed(p, QRectF(16, 15, 70, 16), "OSTRA", 12, QColor(245, 245, 245), true,
            Qt::AlignLeft | Qt::AlignVCenter);
    printed(p, QRectF(80, 15, 56, 16), "NORVEX", 7, QColor(246, 166, 35), true,
            Qt::AlignRight | Qt::AlignVCenter);
    // Four spaces here, so four unlit digits share the 90-pixel area. The number of characters
    // sets the digit width as well as the count.
    segDisplay(p, QRectF(16, 34, 118, 44), QRectF(30, 40, 90, 32), "    ", QColor(255, 44, 30));
    printed(p, QRectF(16, 80, 118, 9), "POSI\u00c7\u00c3O DE TAP", 6, QColor(180, 184, 190));
    ledRow(p, 14, 136, 96, {"MESTRE", "COMAND.", "INDIV.", "FALHA"},
           {QColor(40, 220, 70), QColor(40, 220, 70), QColor(40, 220, 70), QColor(255, 40, 30)},
           {false, false, false, false}, QColor(200, 204, 210), 5);
    key(p, QRectF(20, 114, 28, 20), "", QColor(40, 150, 70));
    // The triangle's centre is the middle of the key just drawn, worked out by hand: 20 + 28 / 2 =
    // 34 and 114 + 20 / 2 = 124. Moving the key means moving the triangle too.
    triangle(p, QPointF(34, 124), 5, -1, false, Qt::white);
    key(p, QRectF(54, 114, 28, 20), "", QColor(40, 150, 70));
    triangle(p, QPointF(68, 124), 5, 1, false, Qt::white);
    key(p, QRectF(96, 114, 34, 20), "MODO", QColor(80, 84, 92), Qt::white, 7);
    p.end();
    return img;
}

QImage quelt() {
    QImage img = newImage(170, 100, Qt::white);
    QPainter p;
    begin(img, p);
    const QRectF body(6, 8, 158, 82);
    housing(p, body, 6, QColor(56, 60, 66));
    face(p, body.adjusted(5, 5, -5, -5), 3, QColor(30, 33, 36));
    // Vertical brand band on the left.
    p.fillRect(QRectF(11, 13, 22, 72), QColor(34, 140, 80));
    p.save();
    // The origin goes to the middle of the band, (22, 49), and the axes turn by 90 degrees, so the
    // name reads from bottom to top. The text box, 72 wide and centred on the origin, then runs
    // along the band's full height. Without the restore() that follows, the rest of the panel
    // would be drawn sideways.
    p.translate(22, 49);
    p.rotate(-90);
    printed(p, QRectF(-36, -10, 72, 20), "QUELT", 11, Qt::white);
    p.restore();
    segDisplay(p, QRectF(40, 16, 112, 42), QRectF(52, 22, 88, 30), "    ", QColor(255, 44, 30));
    ledRow(p, 40, 120, 66, {"FALHA", "COROA"}, {QColor(255, 40, 30), QColor(255, 180, 0)}, {false, false},
           QColor(200, 204, 210), 6);
    key(p, QRectF(126, 62, 26, 16), "SET", QColor(80, 84, 92), Qt::white, 7);
    p.end();
    return img;
}

QImage zefra() {
    QImage img = newImage(200, 150, Qt::white);
    QPainter p;
    begin(img, p);
    const QRectF body(8, 6, 184, 136);
    housing(p, body, 8, QColor(72, 64, 96));
    face(p, body.adjusted(6, 22, -6, -6), 4, QColor(34, 32, 44));
    printed(p, QRectF(18, 7, 90, 18), "ZEFRA", 12, Qt::white, true, Qt::AlignLeft | Qt::AlignVCenter);
    printed(p, QRectF(100, 7, 82, 18), "NORVEX", 8, QColor(246, 166, 35), true,
            Qt::AlignRight | Qt::AlignVCenter);
    // Blue LCD, white text: the three sensors.
    const QRectF lcd(22, 36, 116, 58);
    lcdPanel(p, lcd, QColor(36, 84, 200));
    // Blank: the live values are the panel's own fields.
    const QStringList names = {"AL1", "AL2", "AL3", "FALHA"};
    for (int i = 0; i < 4; ++i) {
        // The last LED, the fault one, is red and the three before it amber; the colour follows
        // from the position, so the order of names matters.
        dot(p, QPointF(150, 42 + i * 15), 2.7, i == 3 ? QColor(255, 40, 30) : QColor(255, 180, 0), false);
        text(p, QRectF(155, 37 + i * 15, 30, 10), names[i], font(6, true), QColor(214, 210, 228),
             Qt::AlignLeft | Qt::AlignVCenter);
    }
    const QStringList keys = {"ESC", "\u25b2", "\u25bc", "ENT"};
    for (int i = 0; i < 4; ++i)
        key(p, QRectF(24 + i * 40, 104, 32, 18), keys[i], QColor(92, 86, 118), Qt::white, i % 3 ? 9 : 7);
    printed(p, QRectF(16, 126, 168, 10), "Monitor Universal", 6, QColor(180, 176, 200), false);
    p.end();
    return img;
}

QImage hylo() {
    QImage img = newImage(140, 120, Qt::white);
    QPainter p;
    begin(img, p);
    // Cable gland under the box.
    p.setPen(QPen(QColor(40, 40, 40), 1));
    // Drawn before the housing, which then covers the gland's top 4 pixels, so it seems to come
    // out from under the box.
    p.setBrush(QColor(60, 60, 64));
    p.drawRoundedRect(QRectF(60, 100, 20, 12), 2, 2);
    const QRectF body(14, 6, 112, 98);
    housing(p, body, 10, QColor(206, 210, 214));
    screw(p, QPointF(22, 14), 3);
    screw(p, QPointF(118, 14), 3);
    screw(p, QPointF(22, 96), 3);
    screw(p, QPointF(118, 96), 3);
    // Label plate.
    const QRectF plate(26, 14, 88, 46);
    face(p, plate, 3, QColor(22, 70, 120));
    printed(p, QRectF(26, 15, 88, 18), "HYLO", 13, Qt::white);
    printed(p, QRectF(26, 33, 88, 10), "Rel\u00e9 de Bolsa", 7, QColor(210, 225, 240), false);
    printed(p, QRectF(26, 44, 88, 10), "NORVEX", 6, QColor(246, 166, 35));
    // LEDs and test button.
    const QStringList names = {"ON", "ALARME", "FALHA"};
    const QList<QColor> cols = {QColor(40, 220, 70), QColor(255, 180, 0), QColor(255, 40, 30)};
    for (int i = 0; i < 3; ++i) {
        // The LEDs stand 25 pixels apart, starting at x = 34. The label box starts 13 pixels
        // further left and is 26 wide, which centres the text under the LED.
        dot(p, QPointF(34 + i * 25, 72), 3.4, cols[i], false);
        text(p, QRectF(21 + i * 25, 78, 26, 9), names[i], font(5, true), QColor(40, 44, 50));
    }
    // The gradient's centre lies up and to the left of the button's own centre at (107, 72), so
    // the button looks rounded.
    QRadialGradient tb(QPointF(104, 70), 9);
    tb.setColorAt(0, QColor(90, 96, 104));
    tb.setColorAt(1, QColor(30, 32, 36));
    p.setBrush(tb);
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.drawEllipse(QPointF(107, 72), 7, 7);
    text(p, QRectF(95, 80, 24, 9), "TESTE", font(5, true), QColor(40, 44, 50));
    p.end();
    return img;
}

// DIN-rail module: terminal rows top and bottom, front label in between.
void dinModule(QPainter& p, const QRectF& body, QColor housingColor, QColor terminalColor) {
    // Shared by the two modules of 86 x 140 pixels. The pen and brush stay changed on return, so
    // the caller sets its own for shapes it draws directly.
    housing(p, body, 5, housingColor);
    for (int row = 0; row < 2; ++row) {
        // For a body from y = 4 to 144 the strips cover 8 to 24 and 124 to 140. The callers'
        // labels, from 26 to 120, fit between them with little to spare.
        const qreal y = row == 0 ? body.top() + 4 : body.bottom() - 20;
        p.setPen(QPen(terminalColor.darker(170), 0.8));
        p.setBrush(terminalColor);
        p.drawRoundedRect(QRectF(body.left() + 6, y, body.width() - 12, 16), 2, 2);
        for (int i = 0; i < 4; ++i) {
            // Four equal shares of the strip with a screw in the middle of each. For a strip from
            // x = 18 to 92 they come to 27.25, 45.75, 64.25 and 82.75.
            const qreal cx = body.left() + 6 + (body.width() - 12) * (i + 0.5) / 4;
            screw(p, QPointF(cx, y + 8), 4);
        }
    }
}

QImage fiora() {
    QImage img = newImage(110, 150, Qt::white);
    QPainter p;
    begin(img, p);
    const QRectF body(12, 4, 86, 140);
    dinModule(p, body, QColor(214, 216, 218), QColor(150, 154, 160));
    const QRectF label(18, 26, 74, 94);
    face(p, label, 3, QColor(26, 96, 170));
    printed(p, QRectF(18, 28, 74, 16), "FIORA", 12, Qt::white);
    printed(p, QRectF(18, 43, 74, 9), "Transdutor", 6, QColor(210, 226, 242), false);
    // The digit area is smaller than the window on all sides, which keeps the slanted tops and the
    // decimal points on the glass.
    segDisplay(p, QRectF(24, 54, 62, 24), QRectF(28, 58, 48, 16), "   ", QColor(255, 44, 30));
    printed(p, QRectF(18, 79, 74, 9), "PT100 \u2192 4-20 mA", 6, QColor(230, 238, 248));
    const QStringList names = {"ON", "AL1", "AL2", "FAL"};
    const QList<QColor> cols = {QColor(40, 220, 70), QColor(255, 180, 0), QColor(255, 180, 0),
                                QColor(255, 40, 30)};
    for (int i = 0; i < 4; ++i) {
        const qreal cx = 28 + i * 18;
        dot(p, QPointF(cx, 96), 2.6, cols[i], false);
        text(p, QRectF(cx - 10, 100, 20, 8), names[i], font(5, true), QColor(220, 232, 246));
    }
    printed(p, QRectF(18, 109, 74, 9), "NORVEX", 6, QColor(246, 166, 35));
    p.end();
    return img;
}

QImage wexa() {
    // Left transparent, which works because devices() saves this panel as PNG; a change to .jpg
    // would also need an opaque fill here.
    QImage img = newImage(110, 150);
    QPainter p;
    begin(img, p);
    const QRectF body(12, 4, 86, 140);
    dinModule(p, body, QColor(58, 62, 68), QColor(46, 150, 80));
    const QRectF label(18, 26, 74, 94);
    face(p, label, 3, QColor(34, 36, 40));
    p.fillRect(QRectF(19, 27, 72, 18), QColor(232, 110, 30));
    printed(p, QRectF(18, 27, 74, 18), "WEXA", 12, Qt::white);
    printed(p, QRectF(18, 47, 74, 9), "Conversor A/D", 6, QColor(214, 218, 224), false);
    printed(p, QRectF(18, 57, 74, 9), "4-20 mA \u2192 RS-485", 6, QColor(214, 218, 224), false);
    const QStringList names = {"PWR", "TX", "RX", "FALHA"};
    const QList<QColor> cols = {QColor(40, 220, 70), QColor(255, 180, 0), QColor(40, 220, 70),
                                QColor(255, 40, 30)};
    for (int i = 0; i < 4; ++i) {
        const qreal y = 74 + i * 10;
        dot(p, QPointF(32, y), 2.6, cols[i], false);
        text(p, QRectF(38, y - 5, 40, 10), names[i], font(6, true), QColor(214, 218, 224),
             Qt::AlignLeft | Qt::AlignVCenter);
    }
    printed(p, QRectF(18, 110, 74, 9), "NORVEX", 6, QColor(246, 166, 35));
    p.end();
    return img;
}

// The ending given here has to suit the background each panel was painted on: the .jpg ones start
// from white, while those with a transparent margin go to PNG.
void devices() {
    save(kalder(), "KALDER.png");
    save(tavix(), "TAVIX.png");
    save(sorel(), "SOREL.jpg");
    save(lumo(Qt::white), "LUMO.jpg");
    save(lumo(Qt::transparent), "lumo.png");
    save(ostra(), "OSTRA.png");
    save(quelt(), "QUELT.jpg");
    save(zefra(), "Zefra.jpg");
    save(hylo(), "HYLO.jpg");
    save(fiora(), "FIORA.jpg");
    save(wexa(), "WEXA.png");
}

// ---------------------------------------------------------------- main panel background

const QColor kInk(52, 66, 84);      // drawing lines
const QColor kSignal(34, 98, 180);  // measurement and command wiring
// Fills the main background and also gives wire() its casing colour, so the casing blends into the
// paper when this value changes.
const QColor kPaper(238, 242, 246);

// Dashed wiring with a paper-coloured casing so crossings stay readable.
void wire(QPainter& p, const QVector<QPointF>& path) {
    // Expects at least one point, since first() and last() are read without a check. Lines follow
    // the points as given, so right-angled wiring needs its corners listed.
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(kPaper.red(), kPaper.green(), kPaper.blue(), 230), 5, Qt::SolidLine, Qt::FlatCap,
                  Qt::MiterJoin));
    p.drawPolyline(path);
    QPen pen(kSignal, 1.6, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths are multiples of the pen width: at 1.6 pixels, 6 and 3 give dashes of 9.6 with
    // gaps of 4.8.
    pen.setDashPattern({6, 3});
    p.setPen(pen);
    p.drawPolyline(path);
    p.setPen(Qt::NoPen);
    p.setBrush(kSignal);
    // The dots mark both ends. Where an end lies on the edge of a card, the card is drawn later
    // and hides half of the dot.
    p.drawEllipse(path.first(), 2.6, 2.6);
    p.drawEllipse(path.last(), 2.6, 2.6);
    p.restore();
}

// Porcelain bushing standing on the cover at (x, base), top at topY.
void bushing(QPainter& p, qreal x, qreal base, qreal topY, qreal width) {
    const QColor porcelain(150, 82, 52);
    // One shed for roughly each 7 pixels of usable height, but at least three. A bushing from 284
    // up to 228 has 48 pixels, hence 6 sheds at a pitch of 8; one up to 254 has 22, hence 3 at
    // about 7.3.
    const int sheds = qMax(3, int((base - topY - 8) / 7));
    // Divides the height by the rounded count, so the sheds fill the core evenly and the last one
    // ends above the flange.
    const qreal pitch = (base - topY - 8) / sheds;
    p.save();
    p.setPen(QPen(kInk, 1));
    // Flange.
    p.setBrush(QColor(130, 140, 146));
    p.drawRect(QRectF(x - width * 0.7, base - 4, width * 1.4, 4));
    // Core.
    QLinearGradient core(x - width / 2, 0, x + width / 2, 0);
    core.setColorAt(0, porcelain.darker(130));
    core.setColorAt(0.35, porcelain.lighter(140));
    core.setColorAt(1, porcelain.darker(150));
    p.setBrush(core);
    p.drawRect(QRectF(x - width * 0.3, topY + 6, width * 0.6, base - topY - 10));
    // Sheds.
    for (int i = 0; i < sheds; ++i) {
        const qreal y = topY + 7 + i * pitch;
        // Wide and narrow sheds alternate, and the gradient is built for each width, so the
        // highlight keeps its relative place on both.
        const qreal w = (i % 2 == 0) ? width : width * 0.78;
        QLinearGradient g(x - w / 2, 0, x + w / 2, 0);
        g.setColorAt(0, porcelain.darker(130));
        g.setColorAt(0.35, porcelain.lighter(150));
        g.setColorAt(1, porcelain.darker(160));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(x - w / 2, y, w, pitch * 0.55), 2, 2);
    }
    // Terminal cap and stud.
    QLinearGradient cap(x - width * 0.35, 0, x + width * 0.35, 0);
    cap.setColorAt(0, QColor(150, 156, 162));
    cap.setColorAt(0.4, QColor(235, 238, 240));
    cap.setColorAt(1, QColor(120, 126, 132));
    p.setBrush(cap);
    p.drawRoundedRect(QRectF(x - width * 0.35, topY, width * 0.7, 7), 1.5, 1.5);
    p.restore();
}

void fan(QPainter& p, QPointF c, qreal r) {
    p.save();
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(200, 208, 214));
    p.drawEllipse(c, r, r);
    p.setBrush(QColor(120, 134, 146));
    for (int i = 0; i < 4; ++i) {
        // Each blade gets its own save() and restore(). Without them the shift and rotation would
        // add up from one blade to the next.
        p.save();
        p.translate(c);
        p.rotate(i * 90 + 20);
        QPainterPath blade;
        blade.moveTo(0, 0);
        // The first curve runs out to 0.82 r and the second comes back to the hub, so the blade
        // stays inside the ring.
        blade.cubicTo(r * 0.3, -r * 0.5, r * 0.85, -r * 0.35, r * 0.82, 0);
        blade.cubicTo(r * 0.6, r * 0.15, r * 0.3, r * 0.12, 0, 0);
        p.drawPath(blade);
        p.restore();
    }
    p.setBrush(kInk);
    p.drawEllipse(c, r * 0.16, r * 0.16);
    p.restore();
}

// One power transformer, front view. oltcSide = -1 puts the tap changer on the left.
void transformer(QPainter& p, qreal cx, int oltcSide) {
    // Heights are fixed and the horizontal positions follow cx, so the units stand on the same
    // ground line. background() draws its wires to points worked out from these numbers, so a
    // change here has to be carried over there.
    const qreal top = 290, bottom = 490, half = 120;
    const QColor paint(176, 190, 190);
    p.save();
    p.setPen(QPen(kInk, 1.4));

    // Conservator on brackets above the right end, with its pipe to the cover.
    const QRectF cons(cx + 100, 232, 180, 40);
    p.setBrush(QColor(150, 160, 162));
    p.drawRect(QRectF(cx + 106, 272, 6, 12));  // bracket
    QPainterPath pipe;
    pipe.moveTo(cx + 128, 272);
    pipe.lineTo(cx + 128, 279);
    pipe.lineTo(cx + 96, 279);
    pipe.lineTo(cx + 96, 284);
    p.setBrush(Qt::NoBrush);
    // The pipe is stroked twice along the same path: 4 pixels in ink, then 2 in a paint shade.
    // What remains of the first stroke forms a 1-pixel outline on each side.
    p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(pipe);
    p.setPen(QPen(paint.darker(110), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(pipe);
    p.setPen(QPen(kInk, 1.4));
    QLinearGradient cg(0, cons.top(), 0, cons.bottom());
    cg.setColorAt(0, paint.lighter(125));
    cg.setColorAt(0.45, paint);
    cg.setColorAt(1, paint.darker(135));
    p.setBrush(cg);
    // The corner radius of 20 is half the 40-pixel height, so the ends become full half circles.
    p.drawRoundedRect(cons, 20, 20);
    text(p, cons.adjusted(58, 0, -32, 0), "CONSERVADOR", font(9, true), kInk.lighter(120));
    // Level gauge on the far end.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(cons.right() - 20, cons.center().y()), 9, 9);
    p.setPen(QPen(QColor(200, 40, 30), 1.6));
    p.drawLine(QPointF(cons.right() - 20, cons.center().y()),
               QPointF(cons.right() - 25, cons.center().y() - 5));
    p.setPen(QPen(kInk, 1.4));

    // Bushings: three HV tall, two LV short.
    for (int i = -1; i <= 1; ++i) bushing(p, cx + i * 75, 284, 228, 18);
    // The short bushings stand at 37 pixels either side of the middle, in the gaps between the
    // tall ones at 0 and 75. All five stand on y = 284, the top of the cover flange drawn further
    // down.
    bushing(p, cx - 37, 284, 254, 12);
    bushing(p, cx + 37, 284, 254, 12);

    // Radiator bank with two fans on the side opposite the tap changer.
    const int radSide = -oltcSide;
    // With the middle at 516 and the tap changer on the left, the bank covers 642 to 736. With the
    // middle at 1126 and the tap changer on the right, it covers 906 to 1000. Either way 6 pixels
    // are left to the tank.
    const qreal rx0 = radSide > 0 ? cx + half + 6 : cx - half - 100;
    const QRectF rad(rx0, 350, 94, 125);
    const qreal hx0 = radSide > 0 ? cx + half : rad.right();
    const qreal hx1 = radSide > 0 ? rad.left() : cx - half;
    p.setBrush(paint.darker(115));
    // Two short pipes bridge that gap, one near the top of the bank and one near the bottom.
    p.drawRect(QRectF(qMin(hx0, hx1), 356, qAbs(hx1 - hx0), 7));
    p.drawRect(QRectF(qMin(hx0, hx1), 460, qAbs(hx1 - hx0), 7));
    QLinearGradient rg(rad.topLeft(), rad.topRight());
    rg.setColorAt(0, paint.darker(112));
    rg.setColorAt(1, paint.lighter(108));
    p.setBrush(rg);
    p.drawRect(rad);
    p.setPen(QPen(kInk.lighter(150), 1));
    for (qreal x = rad.left() + 6; x < rad.right() - 2; x += 7)
        p.drawLine(QPointF(x, rad.top() + 3), QPointF(x, rad.bottom() - 3));
    p.setPen(QPen(kInk, 1.4));
    fan(p, QPointF(rad.center().x(), 385), 17);
    fan(p, QPointF(rad.center().x(), 441), 17);

    // Tank with stiffeners and cover flange.
    QLinearGradient tg(cx - half, 0, cx + half, 0);
    tg.setColorAt(0, paint.darker(118));
    tg.setColorAt(0.3, paint.lighter(112));
    tg.setColorAt(1, paint.darker(125));
    p.setBrush(tg);
    p.drawRect(QRectF(cx - half, top, 2 * half, bottom - top));
    p.setPen(QPen(kInk.lighter(160), 1));
    for (int i = 1; i < 6; ++i) {
        // Divides the 240-pixel tank into six fields of 40. The loop runs from 1 to 5 because the
        // outline already draws both edges.
        const qreal x = cx - half + i * 2 * half / 6;
        p.drawLine(QPointF(x, top + 8), QPointF(x, bottom - 4));
    }
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(paint.darker(130));
    // Painted after the bushings and the tank, so it covers the joint between them. It sticks out
    // 6 pixels on either side.
    p.drawRect(QRectF(cx - half - 6, top - 6, 2 * half + 12, 7));
    // Rating plate.
    p.setBrush(QColor(230, 232, 228));
    p.drawRect(QRectF(cx - 22, 400, 44, 28));
    p.setPen(QPen(kInk.lighter(150), 0.8));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(cx - 17, 406 + i * 5.5), QPointF(cx + 17 - (i % 2) * 8, 406 + i * 5.5));
    p.setPen(QPen(kInk, 1.4));

    // On-load tap changer compartment and motor drive.
    const qreal ox0 = oltcSide < 0 ? cx - half - 50 : cx + half;
    // Touches the tank wall on its own side. The middle of its top edge, at y = 340, is where the
    // device wiring from above arrives.
    const QRectF oltc(ox0, 340, 50, 110);
    p.setBrush(paint.darker(108));
    p.drawRect(oltc);
    p.setBrush(QColor(210, 220, 226));
    p.drawEllipse(QPointF(oltc.center().x(), 372), 10, 10);
    text(p, QRectF(oltc.left(), 392, oltc.width(), 14), "OLTC", font(9, true), kInk);
    p.setPen(QPen(kInk, 2));
    // The shaft that joins the compartment to the motor drive box below it.
    p.drawLine(QPointF(oltc.center().x(), oltc.bottom()), QPointF(oltc.center().x(), 458));
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(QColor(196, 204, 206));
    p.drawRect(QRectF(oltc.center().x() - 16, 458, 32, 32));
    p.drawLine(QPointF(oltc.center().x(), 461), QPointF(oltc.center().x(), 487));

    // Skid, wheels and ground.
    p.setBrush(QColor(96, 104, 112));
    p.drawRect(QRectF(cx - half - 12, bottom, 2 * half + 24, 8));
    p.setBrush(QColor(70, 76, 84));
    for (qreal dx : {-96.0, 96.0}) p.drawEllipse(QPointF(cx + dx, bottom + 12), 5, 5);
    p.setPen(QPen(kInk, 1.6));
    // The ground line lies 17 pixels below the tank, just where the 5-pixel wheels, centred 12
    // below, end.
    p.drawLine(QPointF(cx - 190, bottom + 17), QPointF(cx + 190, bottom + 17));
    p.setPen(QPen(kInk.lighter(170), 1));
    for (qreal x = cx - 186; x < cx + 186; x += 10) {
        if (x > cx - 40 && x < cx + 40) continue;  // leave the name plate clear
        p.drawLine(QPointF(x, bottom + 25), QPointF(x + 7, bottom + 18));
    }
    p.restore();
}

// Pairs a device section's rectangle with the colour of the strip along its top; background()
// keeps a list of these and passes each to card().
struct Card {
    QRect frame;
    QColor accent;
};

// Draws the white plate behind a section. An invalid colour, such as a default QColor, leaves out
// the strip.
void card(QPainter& p, const QRect& frame, QColor accent) {
    // The plate is 4 pixels larger than the frame on each side, so a rim of it stays visible
    // around whatever fills the frame. Wire ends have to aim at this outer edge and not at the
    // frame.
    const QRectF r = QRectF(frame).adjusted(-4, -4, 4, 4);
    shadow(p, r, 6, 2, 6, 4);
    p.save();
    p.setBrush(QColor(255, 255, 255, 236));
    p.setPen(QPen(QColor(150, 164, 180), 1));
    p.drawRoundedRect(r, 6, 6);
    if (accent.isValid()) {
        QPainterPath clip;
        clip.addRoundedRect(r, 6, 6);
        // The strip is a plain rectangle; clipping it to the rounded outline keeps its ends from
        // sticking out at the corners. The clip goes away with restore().
        p.setClipPath(clip);
        p.fillRect(QRectF(r.left(), r.top(), r.width(), 3), accent);
    }
    p.restore();
}

void namePlate(QPainter& p, const QRect& frame) {
    // Grows the given frame by 6 pixels at the sides and 3 at top and bottom, to leave space for
    // the double border and the rivets.
    const QRectF r = QRectF(frame).adjusted(-6, -3, 6, 3);
    p.save();
    p.setBrush(QColor(250, 250, 246));
    p.setPen(QPen(kInk, 1.4));
    p.drawRoundedRect(r, 3, 3);
    p.setPen(QPen(kInk.lighter(160), 0.8));
    p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk.lighter(140));
    // One rivet per corner, 5.5 pixels in from both edges; the signs differ because the offset
    // must point inwards from each corner.
    for (QPointF c : {r.topLeft() + QPointF(5.5, 5.5), r.topRight() + QPointF(-5.5, 5.5),
                      r.bottomLeft() + QPointF(5.5, -5.5), r.bottomRight() + QPointF(-5.5, -5.5)})
        p.drawEllipse(c, 1.4, 1.4);
    p.restore();
}

void titleBlock(QPainter& p, const QRectF& r) {
    p.save();
    p.setBrush(QColor(255, 255, 255, 240));
    p.setPen(QPen(kInk, 1.6));
    p.drawRect(r);
    // Brand cell.
    const QRectF brand(r.left(), r.top(), 110, r.height() - 26);
    // The fill starts 1 pixel in, so that it does not paint over the outer border drawn before it.
    p.fillRect(brand.adjusted(1, 1, 0, 0), QColor(16, 46, 88));
    emblem(p, QPointF(brand.center().x(), brand.top() + 38), 24);
    spacedText(p, QRectF(brand.left(), brand.top() + 68, brand.width(), 22), "NORVEX", font(16, true),
               Qt::white, 2);
    p.setPen(QPen(kInk, 1));
    p.drawLine(QPointF(brand.right(), r.top()), QPointF(brand.right(), r.bottom() - 26));
    p.drawLine(QPointF(r.left(), r.bottom() - 26), QPointF(r.right(), r.bottom() - 26));
    // The rest of the upper part, right of the brand cell. It leaves 12 pixels on the left and 8
    // on the right, which together make the 20 subtracted from the width.
    const QRectF info(brand.right() + 12, r.top() + 8, r.right() - brand.right() - 20, r.height() - 36);
    text(p, QRectF(info.left(), info.top(), info.width(), 24), "Maleta de Demonstra\u00e7\u00e3o",
         font(14, true), kInk, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(info.left(), info.top() + 26, info.width(), 18), "Monitoramento de Transformadores",
         font(11, false), kInk, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(info.left(), info.top() + 46, info.width(), 18), "TR1 / TR2  \u2022  11 equipamentos",
         font(11, false), kInk.lighter(140), Qt::AlignLeft | Qt::AlignVCenter);
    // Bottom row of small fields.
    const QStringList fields = {"NVX-MD-001", "FOLHA 1/1", "REV. 7", "SEM ESCALA"};
    // The width is shared equally, so adding a field narrows the others. For 342 pixels and four
    // fields each gets 85.5.
    const qreal fw = r.width() / fields.size();
    for (int i = 0; i < fields.size(); ++i) {
        const QRectF f(r.left() + i * fw, r.bottom() - 26, fw, 26);
        // No divider before the first field, since the block's own border is already there.
        if (i) p.drawLine(f.topLeft(), f.bottomLeft());
        text(p, f, fields[i], font(9, true), kInk);
    }
    p.restore();
}

void legend(QPainter& p, const QRectF& r) {
    p.save();
    p.setBrush(QColor(255, 255, 255, 225));
    p.setPen(QPen(kInk, 1.2));
    p.drawRect(r);
    text(p, QRectF(r.left() + 10, r.top() + 4, r.width() - 20, 18), "LEGENDA", font(11, true), kInk,
         Qt::AlignLeft | Qt::AlignVCenter);
    p.drawLine(QPointF(r.left(), r.top() + 24), QPointF(r.right(), r.top() + 24));
    // The sample column is 40 pixels wide, and the descriptions start 10 pixels after it. y is the
    // middle of the current row and moves down by 26 each time.
    const qreal x0 = r.left() + 12, x1 = r.left() + 52;
    qreal y = r.top() + 40;
    // The samples use the same wire() and card() as the drawing itself, so the legend follows any
    // change to their look.
    wire(p, {QPointF(x0, y), QPointF(x1, y)});
    text(p, QRectF(x1 + 10, y - 9, r.width() - 70, 18), "Medi\u00e7\u00e3o / comando", font(11), kInk,
         Qt::AlignLeft | Qt::AlignVCenter);
    y += 26;
    // card() adds 4 pixels on each side, so a frame of 32 x 12 set 4 pixels in comes out 40 wide,
    // as wide as the wire sample above it.
    card(p, QRect(int(x0) + 4, int(y) - 6, 32, 12), QColor(232, 110, 30));
    text(p, QRectF(x1 + 10, y - 9, r.width() - 70, 18), "Equipamento", font(11), kInk,
         Qt::AlignLeft | Qt::AlignVCenter);
    y += 26;
    p.setBrush(QColor(176, 190, 190));
    p.setPen(QPen(kInk, 1.4));
    p.drawRect(QRectF(x0, y - 7, x1 - x0, 14));
    text(p, QRectF(x1 + 10, y - 9, r.width() - 70, 18), "Transformador", font(11), kInk,
         Qt::AlignLeft | Qt::AlignVCenter);
    p.restore();
}

void drawingFrame(QPainter& p, int W, int H) {
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 1));
    // The half pixel puts a 1-pixel line on the centre of a pixel row, so it stays sharp under
    // antialiasing. The 2-pixel frame below uses whole numbers for the same reason.
    p.drawRect(QRectF(3.5, 3.5, W - 7, H - 7));
    p.setPen(QPen(kInk, 2));
    p.drawRect(QRectF(14, 14, W - 28, H - 28));
    // Zone marks between the two borders.
    const int cols = 12, rows = 6;
    const QFont f = font(8, true);
    p.setPen(QPen(kInk, 1));
    for (int i = 0; i < cols; ++i) {
        // The zones divide the inner frame. With a width of 1908 that is 1880 / 12, about 156.7
        // pixels each; 28.0 forces the division to be done in floating point.
        const qreal x0 = 14 + (W - 28.0) * i / cols, x1 = 14 + (W - 28.0) * (i + 1) / cols;
        // The first mark would fall on the corner of the inner frame, so it is left out.
        if (i) {
            p.drawLine(QPointF(x0, 3.5), QPointF(x0, 14));
            p.drawLine(QPointF(x0, H - 14), QPointF(x0, H - 3.5));
        }
        text(p, QRectF(x0, 3.5, x1 - x0, 10.5), QString::number(i + 1), f, kInk);
        text(p, QRectF(x0, H - 14, x1 - x0, 10.5), QString::number(i + 1), f, kInk);
    }
    for (int i = 0; i < rows; ++i) {
        const qreal y0 = 14 + (H - 28.0) * i / rows, y1 = 14 + (H - 28.0) * (i + 1) / rows;
        if (i) {
            p.drawLine(QPointF(3.5, y0), QPointF(14, y0));
            p.drawLine(QPointF(W - 14, y0), QPointF(W - 3.5, y0));
        }
        // Rows are lettered from 'A' downwards, so six rows end at F, and the same letter stands
        // at both sides.
        text(p, QRectF(3.5, y0, 10.5, y1 - y0), QString(QChar('A' + i)), f, kInk);
        text(p, QRectF(W - 14, y0, 10.5, y1 - y0), QString(QChar('A' + i)), f, kInk);
    }
    p.restore();
}

void background() {
    const int W = 1908, H = 946;  // size of the main panel's scroll content
    // Filled with an opaque colour because the result is saved as JPEG.
    QImage img = newImage(W, H, kPaper);
    QPainter p;
    begin(img, p);
    // Faint drafting grid.
    for (int x = 0; x < W; x += 20) {
        // Lines stand 20 pixels apart and each fifth is darker: x % 100 is zero at 0, 100, 200 and
        // so on, which picks the second colour.
        p.setPen(QPen(x % 100 ? QColor(228, 233, 239) : QColor(216, 223, 231), 1));
        p.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, H));
    }
    for (int y = 0; y < H; y += 20) {
        p.setPen(QPen(y % 100 ? QColor(228, 233, 239) : QColor(216, 223, 231), 1));
        p.drawLine(QPointF(0, y + 0.5), QPointF(W, y + 0.5));
    }
    drawingFrame(p, W, H);

    // The given middle, 516 or 1126, is the value from which the wire ends below were worked out.
    transformer(p, 516, -1);  // TR1: tap changer left
    transformer(p, 1126, 1);  // TR2: tap changer right
    // Covers the gap that transformer() leaves in its ground hatching, 40 pixels either side of
    // the middle; the plate spans 484 to 549 for the first unit.
    namePlate(p, QRect(490, 510, 53, 39));
    namePlate(p, QRect(1100, 510, 53, 39));

    // Wiring from each device to what it watches (drawn before the cards so they sit on top).
    wire(p, {QPointF(375, 135), QPointF(375, 340)});                        // Quelt -> TR1 OLTC
    // Ends at the top middle of the tap changer: 1126 + 120 + 25 = 1271, at y = 340. The start,
    // 171, is the lower edge of the device's card, 30 + 137 + 4.
    wire(p, {QPointF(1271, 171), QPointF(1271, 340)});                      // Ostra -> TR2 OLTC
    wire(p, {QPointF(796, 252), QPointF(826, 252)});                        // Hylo -> TR1 conservator
    wire(p, {QPointF(1406, 252), QPointF(1470, 252), QPointF(1470, 276)});  // Lumo -> TR2 conservator
    wire(p, {QPointF(600, 498), QPointF(600, 586)});                        // Kalder -> TR1
    wire(p, {QPointF(775, 806), QPointF(816, 806)});                        // Kalder -> life figures
    wire(p, {QPointF(1196, 498), QPointF(1196, 747)});                      // Zefra -> TR2
    wire(p, {QPointF(1236, 498), QPointF(1236, 614), QPointF(1590, 614), QPointF(1590, 656)});  // Sorel
    // Joins the facing edges of the two cards, 650 + 231 + 4 = 885 and 1020 - 4 = 1016. When a
    // frame in the list below moves, the wires that touch it have to move too.
    wire(p, {QPointF(885, 110), QPointF(1016, 110)});                  // Tavix master/follower
    wire(p, {QPointF(235, 86), QPointF(258, 86), QPointF(258, 146)});  // Fiora loop -> Wexa
    text(p, QRectF(885, 90, 131, 16), "paralelismo", font(10, true), kSignal);

    // Device sections (frame rectangles of the panel) and the operator group.
    const std::vector<Card> cards = {
        {QRect(40, 40, 191, 91), QColor(26, 96, 170)},       // Fiora
        {QRect(40, 150, 251, 111), QColor(232, 110, 30)},    // Wexa
        {QRect(280, 30, 191, 101), QColor(34, 140, 80)},     // Quelt
        {QRect(650, 20, 231, 191), QColor(30, 52, 90)},      // Tavix TR1
        {QRect(1020, 20, 231, 191), QColor(30, 52, 90)},     // Tavix TR2
        {QRect(1280, 30, 251, 137), QColor(240, 196, 20)},   // Ostra
        {QRect(830, 240, 141, 102), QColor(22, 70, 120)},    // Hylo
        {QRect(1440, 280, 221, 101), QColor(20, 110, 120)},  // Lumo
        {QRect(500, 590, 271, 321), QColor(232, 110, 30)},   // Kalder
        {QRect(820, 700, 174, 211), QColor(120, 130, 142)},  // life figures
        {QRect(1030, 751, 341, 151), QColor(100, 80, 150)},  // Zefra
        {QRect(1520, 660, 211, 258), QColor(28, 92, 170)},   // Sorel
        {QRect(26, 616, 419, 289), QColor(16, 46, 88)},      // health, load demand
    };
    // Cards are nearly opaque and come after the wires, so they hide any part of a line that runs
    // beneath them.
    for (const Card& c : cards) card(p, c.frame, c.accent);

    titleBlock(p, QRectF(1548, 22, 342, 146));
    legend(p, QRectF(1700, 420, 188, 120));
    p.end();
    save(img, "Tela_b.jpg");
}

}  // namespace

// Returns 0 when all pictures were written, 1 when at least one failed and 2 when the folders are
// missing from the command line.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // fonts need a GUI application, even offscreen
    // Checked after the application object exists, because QGuiApplication removes the options it
    // knows, such as -platform, from argc and argv. What remains is the program name and the two
    // folders.
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output folder> <scratch folder>\n", argv[0]);
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    g_scratch = QString::fromLocal8Bit(argv[2]);
    // Creates missing parent folders too and accepts folders that already exist. Its result is not
    // looked at here; if a folder cannot be made, the saves into it fail and clear g_ok.
    QDir().mkpath(g_out);
    QDir().mkpath(g_scratch);

    leds();
    mediaIcons();
    gearsIcon();
    confiIcon();
    warningIcon();
    appIcon();
    logo();
    devices();
    background();
    // The flag is read after the last picture, so it covers the whole run and a calling script can
    // stop on a non-zero code.
    return g_ok ? 0 : 1;
}
