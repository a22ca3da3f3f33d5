#include "platform/qt/QtWidgetPeer.h"

#include "platform/afx/WindowTable.h"

QWidget* AfxWidgetOf(HWND hwnd) {
    WindowEntry* entry = WindowTable::Find(hwnd);
    if (entry == nullptr)
        return nullptr;
    auto* holder = dynamic_cast<QtWidgetHolder*>(entry->peer.get());
    return holder ? holder->Widget() : nullptr;
}

HWND AfxHandleOf(const QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const QVariant number = widget->property(QtWidgetPeer<WindowPeer>::kHandleProperty);
        if (number.isValid())
            return reinterpret_cast<HWND>(static_cast<quintptr>(number.toUInt()));
    }
    return nullptr;
}
