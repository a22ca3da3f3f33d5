#pragma once

#include <QAccessibleWidget>

class ProgressBarWidget;

// What assistive technology sees of the bar: a progress bar with the widget's value and range,
// named by the label whose buddy it is or, with none, "Progress". Nobody but the program sets the
// value, so a put through the interface is ignored.
class ProgressBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ProgressBarAccessible(ProgressBarWidget* bar);

    // Qt's factory hook: the interface for a ProgressBarWidget, null for any other object.
    static QAccessibleInterface* Create(const QString& className, QObject* object);

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    const ProgressBarWidget& Bar() const;
};
