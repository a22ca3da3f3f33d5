#pragma once

#include <QWidget>

// The window the ProgressBar draws in: a horizontal bar filled from the left in proportion to
// the value's place in the range, drawn through the widget's style.
//
// Conversions set the value on the UI thread with no event loop running, so every change of the
// bar is painted before the setter returns, and nothing else (no input, no timers) is processed.
// Assistive technology sees it through ProgressBarAccessible and is told of every new value.
class ProgressBarWidget : public QWidget {
public:
    ProgressBarWidget(float minimum, float maximum, float value, QWidget* parent);

    void SetRange(float minimum, float maximum);
    void SetValue(float value);

    float Minimum() const { return m_minimum; }
    float Maximum() const { return m_maximum; }
    float Value() const { return m_value; }

    // Switches to Qt's "Windows" style, the look of controls without visual styles; false when
    // this Qt lacks that style.
    bool SetClassicLook();

    // How many pixels of the widget's width the value fills; values outside the range are
    // clamped here, and only here.
    int FilledWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void RepaintIfChanged(int filledBefore);

    float m_minimum;
    float m_maximum;
    float m_value;
};
