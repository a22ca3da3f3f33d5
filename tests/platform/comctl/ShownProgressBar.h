#pragma once

#include <QObject>
#include <memory>

#include <gtest/gtest.h>

#include "platform/comctl/ProgressBar.h"
#include "platform/comctl/ProgressBarWidget.h"

// Counts the paint and input events that reach the widget it watches.
class EventCounter : public QObject {
public:
    int Paints() const { return m_paints; }
    int Inputs() const { return m_inputs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_paints = 0;
    int m_inputs = 0;
};

// A ProgressBar in its classic look, 400 pixels wide, shown and exposed, its widget watched. The
// widget is a window, so the fixture owns it.
class ShownProgressBar : public testing::Test {
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 24;

    void SetUp() override;

    HRESULT SetValue(float value);

    EventCounter m_counter;
    ProgressBar m_bar;
    std::unique_ptr<ProgressBarWidget> m_widget;
};
