#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "platform/afx/WindowSystem.h"
#include "platform/comctl/Control.h"
#include "platform/qt/QtWidgetPeer.h"

// The predefined controls of dialog templates, each over its Qt widget, placed at the setup's
// rectangle in `parent`. Each reports its focus order by creation: Qt's tab chain follows the
// order widgets are made in, which is the template's item order.

class ButtonPeer : public QtWidgetPeer<WindowPeer> {
public:
    ButtonPeer(HWND hwnd, QWidget* parent, const ControlSetup& setup);
    std::string GetText() const override;
    void SetText(const std::string& text) override;

private:
    QPushButton* Button() const { return static_cast<QPushButton*>(m_widget.data()); }
};

class StaticPeer : public QtWidgetPeer<WindowPeer> {
public:
    StaticPeer(HWND hwnd, QWidget* parent, const ControlSetup& setup);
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
// it rejects its state.
class HostedPeer : public QtWidgetPeer<HostedControlPeer> {
public:
    static std::unique_ptr<HostedPeer> Create(HWND hwnd, QWidget* parent,
                                              const HostedControlSetup& setup);

    HostedPeer(HWND hwnd, std::unique_ptr<IHostedControl> control, QWidget* widget);
    ~HostedPeer() override;
    std::string GetText() const override { return {}; }
    void SetText(const std::string&) override {}
    HRESULT Invoke(DISPID dispid, WORD flags, const VARIANT* args, int argCount,
                   VARIANT* result) override;
    bool SetClassicLook() override;

private:
    std::unique_ptr<IHostedControl> m_control;
};
