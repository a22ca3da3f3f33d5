#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "platform/afx/WindowSystem.h"
#include "platform/comctl/HostedControl.h"
#include "platform/qt/QtWidgetPeer.h"

// The predefined controls of dialog templates, each over its Qt widget, placed at the setup's
// rectangle in `parent`. Each reports its focus order by creation: Qt's tab chain follows the
// order widgets are made in, which is the template's item order.

class QtButtonPeer : public QtWidgetPeer<WindowPeer> {
public:
    QtButtonPeer(HWND hwnd, QWidget* parent, const ControlSetup& setup);
    std::string GetText() const override;
    void SetText(const std::string& text) override;

private:
    QPushButton* Button() const { return static_cast<QPushButton*>(m_widget.data()); }
};

class QtStaticPeer : public QtWidgetPeer<WindowPeer> {
public:
    QtStaticPeer(HWND hwnd, QWidget* parent, const ControlSetup& setup);
    std::string GetText() const override { return m_text; }
    void SetText(const std::string& text) override;

private:
    QLabel* Label() const { return static_cast<QLabel*>(m_widget.data()); }

    bool m_prefix;
    std::string m_text;
};

class QtEditPeer : public QtWidgetPeer<EditPeer> {
public:
    QtEditPeer(HWND hwnd, QWidget* parent, const ControlSetup& setup);
    std::string GetText() const override;
    void SetText(const std::string& text) override;
    void SetTextLimit(int bytes) override;
    void SelectAll() override;

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(m_widget.data()); }
};

// An ActiveX control from the registry; null when no control is registered for the CLSID or
// it rejects its state. The peer owns the control and, as every peer does, the control's widget.
class QtHostedControlPeer : public QtWidgetPeer<HostedControlPeer> {
public:
    static std::unique_ptr<QtHostedControlPeer> Create(HWND hwnd, QWidget* parent,
                                                       const HostedControlSetup& setup);

    QtHostedControlPeer(HWND hwnd, std::unique_ptr<HostedControl> control, QWidget* widget);
    std::string GetText() const override { return {}; }
    void SetText(const std::string&) override {}
    HRESULT Invoke(DISPID dispid, WORD flags, const VARIANT* args, int argCount,
                   VARIANT* result) override;
    bool SetClassicLook() override;

private:
    std::unique_ptr<HostedControl> m_control;
};
