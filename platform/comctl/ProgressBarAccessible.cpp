#include "platform/comctl/ProgressBarAccessible.h"

#include "platform/comctl/ProgressBarWidget.h"

ProgressBarAccessible::ProgressBarAccessible(ProgressBarWidget* bar)
    : QAccessibleWidget{bar, QAccessible::ProgressBar} {}

QAccessibleInterface* ProgressBarAccessible::Create(const QString&, QObject* object) {
    // The widget has no meta-object of its own, so Qt asks with QWidget's class name.
    if (auto* bar = dynamic_cast<ProgressBarWidget*>(object))
        return new ProgressBarAccessible{bar};
    return nullptr;
}

QString ProgressBarAccessible::text(QAccessible::Text t) const {
    const QString text = QAccessibleWidget::text(t);
    // Nothing names a bar with no label before it, and a screen reader would announce it by its
    // role alone.
    if (t == QAccessible::Name && text.isEmpty())
        return QStringLiteral("Progress");
    return text;
}

void* ProgressBarAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant ProgressBarAccessible::currentValue() const {
    return static_cast<double>(Bar().Value());
}

QVariant ProgressBarAccessible::maximumValue() const {
    return static_cast<double>(Bar().Maximum());
}

QVariant ProgressBarAccessible::minimumValue() const {
    return static_cast<double>(Bar().Minimum());
}

QVariant ProgressBarAccessible::minimumStepSize() const {
    // The value is a float: any step is possible.
    return 0.0;
}

const ProgressBarWidget& ProgressBarAccessible::Bar() const {
    return *static_cast<const ProgressBarWidget*>(widget());
}
