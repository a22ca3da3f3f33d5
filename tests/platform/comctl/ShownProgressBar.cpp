/*
 * Sets up a progress bar fixture: SetUp creates, sizes, styles and exposes the widget before the
 * counter starts watching it, so the paints from showing are not counted, and SetValue puts a
 * float through the bar's dispatch with id 5.
 */
#include "tests/platform/comctl/ShownProgressBar.h"

#include <QEvent>
#include <QTest>

bool EventCounter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint:
        ++m_paints;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
        ++m_inputs;
        break;
    default:
        break;
    }
    // Counts without consuming: the base filter returns false, so the widget still gets every
    // event.
    return QObject::eventFilter(watched, event);
}

void ShownProgressBar::SetUp() {
    m_widget.reset(dynamic_cast<ProgressBarWidget*>(m_bar.CreateWidget(nullptr)));
    ASSERT_NE(m_widget, nullptr);
    m_widget->resize(kWidth, kHeight);
    ASSERT_TRUE(m_bar.SetClassicLook());
    m_widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_widget.get()));
    m_widget->installEventFilter(&m_counter);
}

HRESULT ShownProgressBar::SetValue(float value) {
    VARIANT arg;
    arg.vt = VT_R4;
    arg.fltVal = value;
    return m_bar.Invoke(5, DISPATCH_PROPERTYPUT, &arg, 1, nullptr);
}
