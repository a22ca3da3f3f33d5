#include "platform/qt/ControlPeers.h"

#include <QValidator>

#include "platform/afx/WindowEvents.h"
#include "platform/comctl/ControlRegistry.h"
#include "platform/qt/BusyWindows.h"
#include "platform/qt/IconTable.h"
#include "platform/qt/QtText.h"

namespace {

// What EM_LIMITTEXT asks: the user may type no more than a number of bytes of the narrow
// text. Text the program sets is not checked, as Windows does not cut it either.
class ByteLimitValidator : public QValidator {
public:
    ByteLimitValidator(int bytes, QObject* parent) : QValidator{parent}, m_bytes{bytes} {}

    State validate(QString& input, int&) const override {
        return input.toUtf8().size() <= m_bytes ? Acceptable : Invalid;
    }

private:
    int m_bytes;
};

QWidget* Placed(QWidget* widget, const ControlSetup& setup) {
    widget->setGeometry(setup.rect.left, setup.rect.top, setup.rect.right - setup.rect.left,
                        setup.rect.bottom - setup.rect.top);
    widget->setFocusPolicy((setup.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    if (setup.style & WS_DISABLED)
        widget->setEnabled(false);
    // A child made after its dialog is shown needs showing; one made before shows with it.
    widget->setVisible((setup.style & WS_VISIBLE) != 0);
    return widget;
}

} // namespace

QtButtonPeer::QtButtonPeer(HWND hwnd, QWidget* parent, const ControlSetup& setup)
    : QtWidgetPeer{hwnd, Placed(new QPushButton{ToQString(setup.text), parent}, setup)} {
    // Qt moves the default frame to the focused push button and back, as Windows does. Enter
    // itself is the dialog manager's: DialogWindow takes it before the button sees it.
    Button()->setAutoDefault(true);
    Button()->setDefault(setup.isDefault);
    QObject::connect(Button(), &QPushButton::clicked, Button(),
                     [hwnd] { AfxOnButtonClicked(hwnd); });
}

std::string QtButtonPeer::GetText() const {
    return Button() ? ToUtf8(Button()->text()) : std::string{};
}

void QtButtonPeer::SetText(const std::string& text) {
    if (Button())
        Button()->setText(ToQString(text));
}

QtStaticPeer::QtStaticPeer(HWND hwnd, QWidget* parent, const ControlSetup& setup)
    : QtWidgetPeer{hwnd, Placed(new QLabel{parent}, setup)}, m_prefix{(setup.style & SS_NOPREFIX) ==
                                                                      0} {
    Label()->setFocusPolicy(Qt::NoFocus);
    Label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (setup.kind == ControlKind::StaticIcon) {
        const int size = setup.rect.right - setup.rect.left;
        Label()->setPixmap(IconTable::Get(setup.icon).pixmap(size, size));
        return;
    }
    Label()->setTextFormat(Qt::PlainText);
    Label()->setWordWrap(true);
    SetText(setup.text);
}

void QtStaticPeer::SetText(const std::string& text) {
    m_text = text;
    if (Label())
        Label()->setText(m_prefix ? StripMnemonicPrefix(ToQString(text)) : ToQString(text));
}

QtEditPeer::QtEditPeer(HWND hwnd, QWidget* parent, const ControlSetup& setup)
    : QtWidgetPeer{hwnd, Placed(new QLineEdit{parent}, setup)} {
    Edit()->setReadOnly((setup.style & ES_READONLY) != 0);
    Edit()->setFrame((setup.style & WS_BORDER) != 0);
    Edit()->setText(ToQString(setup.text));
}

std::string QtEditPeer::GetText() const {
    return Edit() ? ToUtf8(Edit()->text()) : std::string{};
}

void QtEditPeer::SetText(const std::string& text) {
    if (Edit())
        Edit()->setText(ToQString(text));
}

void QtEditPeer::SetTextLimit(int bytes) {
    if (!Edit())
        return;
    delete Edit()->validator();
    Edit()->setValidator(bytes > 0 ? new ByteLimitValidator{bytes, Edit()} : nullptr);
}

void QtEditPeer::SelectAll() {
    if (Edit())
        Edit()->selectAll();
}

std::unique_ptr<QtHostedControlPeer> QtHostedControlPeer::Create(HWND hwnd, QWidget* parent,
                                                                 const HostedControlSetup& setup) {
    std::unique_ptr<HostedControl> control = CreateControl(setup.clsid.c_str());
    if (!control)
        return nullptr;
    if (setup.state && !control->Load(setup.state->data(), setup.state->size()))
        return nullptr;
    QWidget* widget = control->CreateWidget(parent);
    if (widget == nullptr)
        return nullptr;
    control->SetWindowHandle(hwnd);
    widget->setGeometry(setup.rect.left, setup.rect.top, setup.rect.right - setup.rect.left,
                        setup.rect.bottom - setup.rect.top);
    widget->setFocusPolicy((setup.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::NoFocus);
    widget->setVisible((setup.style & WS_VISIBLE) != 0);
    return std::make_unique<QtHostedControlPeer>(hwnd, std::move(control), widget);
}

QtHostedControlPeer::QtHostedControlPeer(HWND hwnd, std::unique_ptr<HostedControl> control,
                                         QWidget* widget)
    : QtWidgetPeer{hwnd, widget}, m_control{std::move(control)} {}

HRESULT QtHostedControlPeer::Invoke(DISPID dispid, WORD flags, const VARIANT* args, int argCount,
                                    VARIANT* result) {
    const HRESULT hr = m_control->Invoke(dispid, flags, args, argCount, result);
    // A command that drives a control while it works (a progress bar during a conversion)
    // lets the desktop in here.
    BusyWindows::Serve();
    return hr;
}

bool QtHostedControlPeer::SetClassicLook() {
    return m_control->SetClassicLook();
}
