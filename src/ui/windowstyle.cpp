#include "windowstyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <qdrawutil.h>
#include <utility>
#include <vector>

namespace yux3::ui {
namespace {

class WindowStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box || !(box->subControls & SC_GroupBoxFrame)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // An etched frame below the title, where the picture's frame stood;
        // the title and the check box are the desktop style's own.
        QRect frame = box->rect;
        if (!box->text.isEmpty() || (box->subControls & SC_GroupBoxCheckBox)) {
            const QRect title = subControlRect(CC_GroupBox, box, SC_GroupBoxLabel, widget);
            frame.setTop(title.bottom() + 2);
        }
        qDrawShadeRect(painter, frame, box->palette, true, 1, 0);
        QStyleOptionGroupBox rest(*box);
        rest.subControls &= ~SC_GroupBoxFrame;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    }
};

// The desktop's style with every measure taken at 96 dpi. The toolkit's
// own styles scale their frames, margins and arrows with the font dpi
// ("large text"); the window's fonts are in pixels and its controls placed
// in pixels, so a grown arrow would only eat into the text beside it.
class At96Dpi : public QProxyStyle {
    // Every call of the style asks for them, several times for each control
    // painted or measured, and the window has a handful of faces: each
    // face's metrics are made once and kept for the program's life.
    static QFontMetrics metricsAt96(const QWidget* widget)
    {
        static const QImage device = [] {
            QImage image(1, 1, QImage::Format_RGB32);
            constexpr int kDotsPerMetre = 3780;  // 96 dpi
            image.setDotsPerMeterX(kDotsPerMetre);
            image.setDotsPerMeterY(kDotsPerMetre);
            return image;
        }();
        static std::vector<std::pair<QFont, QFontMetrics>> made;
        const QFont font = widget ? widget->font() : QApplication::font();
        for (const auto& [face, metrics] : made)
            if (face == font)
                return metrics;
        made.emplace_back(font, QFontMetrics(font, &device));
        return made.back().second;
    }

    // Runs a call of the desktop's style with the option's font metrics at
    // 96 dpi, which is where the toolkit's styles take their dpi from. The
    // option is the caller's, lent for the call and given back as it was.
    template <typename Call>
    static auto at96(const QStyleOption* option, const QWidget* widget, Call call)
    {
        if (!option)
            return call(option);
        auto* lent = const_cast<QStyleOption*>(option);
        const QFontMetrics own = lent->fontMetrics;
        lent->fontMetrics = metricsAt96(widget);
        auto result = call(option);
        lent->fontMetrics = own;
        return result;
    }

public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        at96(option, widget, [&](const QStyleOption* o) {
            QProxyStyle::drawPrimitive(element, o, painter, widget);
            return 0;
        });
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        at96(option, widget, [&](const QStyleOption* o) {
            QProxyStyle::drawControl(element, o, painter, widget);
            return 0;
        });
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        at96(option, widget, [&](const QStyleOption*) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return 0;
        });
    }
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override
    {
        return at96(option, widget,
                    [&](const QStyleOption* o) { return QProxyStyle::subElementRect(element, o, widget); });
    }
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override
    {
        return at96(option, widget,
                    [&](const QStyleOption*) { return QProxyStyle::subControlRect(control, option, sub, widget); });
    }
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& pos,
                                     const QWidget* widget) const override
    {
        return at96(option, widget, [&](const QStyleOption*) {
            return QProxyStyle::hitTestComplexControl(control, option, pos, widget);
        });
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        return at96(option, widget,
                    [&](const QStyleOption* o) { return QProxyStyle::sizeFromContents(type, o, size, widget); });
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (option)
            return at96(option, widget,
                        [&](const QStyleOption* o) { return QProxyStyle::pixelMetric(metric, o, widget); });
        // Without an option the style would ask the screen for its dpi.
        QStyleOption standIn;
        if (widget)
            standIn.initFrom(widget);
        standIn.fontMetrics = metricsAt96(widget);
        return QProxyStyle::pixelMetric(metric, &standIn, widget);
    }
};

}  // namespace

QStyle* controlStyle()
{
    static QPointer<QStyle> style;
    if (style)
        return style;
    QStyle* app = QApplication::style();
    auto* ours = dynamic_cast<WindowStyle*>(app);
    const QString name = ours ? ours->baseStyle()->name() : app->name();
    QStyle* desktop = QStyleFactory::create(name);
    if (!desktop)
        return app;
    if (ours)
        desktop = new WindowStyle(desktop);
    style = new At96Dpi(desktop);
    style->setParent(qApp);
    return style;
}

void installWindowStyle()
{
    QStyle* desktop = QApplication::style();
    if (desktop && desktop->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
        QApplication::setStyle(new WindowStyle(desktop->name()));
}

}  // namespace yux3::ui
