#include "platform/comctl/ProgressBarWidget.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionProgressBar>
#include <algorithm>

#include "platform/comctl/ProgressBarAccessible.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// One instance serves every classic bar; the application owns it, since a style must outlive
// the widgets drawn with it.
QStyle* ClassicStyle() {
    static QPointer<QStyle> style;
    if (style.isNull()) {
        style = QStyleFactory::create(QStringLiteral("Windows"));
        if (style) {
            style->setParent(QCoreApplication::instance());
        }
    }
    return style.data();
}

// Qt's raster engine can leave the upper halves of the AVX registers in use. Until something
// clears them, the SSE code that runs next pays for it on every instruction: in a conversion
// that is the MP3 decoder, which then ran 2.7 times slower after each repaint.
#if defined(__x86_64__)
__attribute__((target("avx"))) void ZeroUpperAvx() {
    _mm256_zeroupper();
}

void ClearUpperVectorState() {
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx)
        ZeroUpperAvx();
}
#else
void ClearUpperVectorState() {}
#endif

} // namespace

ProgressBarWidget::ProgressBarWidget(float minimum, float maximum, float value, QWidget* parent)
    : QWidget{parent}, m_minimum{minimum}, m_maximum{maximum}, m_value{value} {
    // Before anyone asks for the bar's interface: Qt keeps the first one it makes for a widget.
    [[maybe_unused]] static const bool factoryInstalled = [] {
        QAccessible::installFactory(&ProgressBarAccessible::Create);
        return true;
    }();
}

void ProgressBarWidget::SetRange(float minimum, float maximum) {
    const int filledBefore = FilledWidth();
    m_minimum = minimum;
    m_maximum = maximum;
    RepaintIfChanged(filledBefore);
}

void ProgressBarWidget::SetValue(float value) {
    if (value == m_value)
        return;
    const int filledBefore = FilledWidth();
    m_value = value;
    RepaintIfChanged(filledBefore);
    // Only on a change: a conversion sets the same value after many decoder calls, and each
    // event is a message on the accessibility bus.
    QAccessibleValueChangeEvent event{this, static_cast<double>(value)};
    QAccessible::updateAccessibility(&event);
}

bool ProgressBarWidget::SetClassicLook() {
    QStyle* classic = ClassicStyle();
    if (classic == nullptr) {
        return false;
    }
    setStyle(classic);
    repaint();
    return true;
}

int ProgressBarWidget::FilledWidth() const {
    const float fraction = (m_value - m_minimum) / (m_maximum - m_minimum);
    // Written so that NaN, from a NaN value or an overflowing range, draws an empty bar.
    if (!(fraction > 0.0f)) {
        return 0;
    }
    if (fraction >= 1.0f) {
        return width();
    }
    // A pixel fills once the value has reached its right edge.
    return static_cast<int>(fraction * static_cast<float>(width()));
}

void ProgressBarWidget::paintEvent(QPaintEvent*) {
    QStyleOptionProgressBar option;
    option.initFrom(this);
    option.state |= QStyle::State_Horizontal;
    // The style sees the fill in pixels, so equal FilledWidth() values draw equal bars; a
    // maximum of 0 would ask for the animated busy indicator.
    option.minimum = 0;
    option.maximum = std::max(width(), 1);
    option.progress = FilledWidth();
    option.textVisible = false;
    QPainter painter{this};
    style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
}

// repaint(), not update(): the paint happens now, without returning to an event loop that
// conversions never run. A hidden widget paints nothing and is drawn in full when shown.
void ProgressBarWidget::RepaintIfChanged(int filledBefore) {
    if (FilledWidth() != filledBefore) {
        repaint();
        ClearUpperVectorState();
    }
}
