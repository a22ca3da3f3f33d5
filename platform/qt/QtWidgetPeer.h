#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/afx/WindowPeer.h"

// What every Qt peer has: the widget it stands for.
class QtWidgetHolder {
public:
    virtual ~QtWidgetHolder() = default;
    virtual QWidget* Widget() const = 0;
};

// The widget of a window, or null when the handle names none.
QWidget* AfxWidgetOf(HWND hwnd);
// The window a widget belongs to: the widget's own handle or its nearest ancestor's.
HWND AfxHandleOf(const QWidget* widget);
// Lets the widget take drops of local files, which go to its window; drags without one are
// refused. A drag a child ignores comes to the widget as well.
void AfxAcceptFileDrops(QWidget& widget, bool accept);

// A peer over one widget: focus, enabling and the client area come from the widget. The peer
// owns its widget, as a window owns what draws it; a child's widget may go earlier with its
// parent widget, which the pointer notices. Everything else that holds the widget only watches
// it. The property lets a widget name its window.
template <class Interface> class QtWidgetPeer : public Interface, public QtWidgetHolder {
public:
    QtWidgetPeer(HWND hwnd, QWidget* widget) : m_widget{widget} {
        widget->setProperty(kHandleProperty, QVariant::fromValue(Number(hwnd)));
    }
    QtWidgetPeer(const QtWidgetPeer&) = delete;
    QtWidgetPeer& operator=(const QtWidgetPeer&) = delete;
    ~QtWidgetPeer() override { delete m_widget.data(); }

    QWidget* Widget() const override { return m_widget.data(); }

    void SetFocus() override {
        if (m_widget)
            m_widget->setFocus(Qt::OtherFocusReason);
    }
    void Enable(bool enable) override {
        if (m_widget)
            m_widget->setEnabled(enable);
    }
    bool IsEnabled() const override { return m_widget && m_widget->isEnabled(); }
    RECT GetClientRect() const override {
        if (!m_widget)
            return {0, 0, 0, 0};
        return {0, 0, m_widget->width(), m_widget->height()};
    }
    void AcceptFiles(bool accept) override {
        if (m_widget)
            AfxAcceptFileDrops(*m_widget, accept);
    }

    static constexpr const char* kHandleProperty = "velorinHwnd";

    static quint32 Number(HWND hwnd) {
        return static_cast<quint32>(reinterpret_cast<quintptr>(hwnd));
    }

protected:
    QPointer<QWidget> m_widget;
};
