#include "platform/qt/MessageBoxRunner.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "platform/qt/ModalRun.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtWidgetPeer.h"

namespace {

QMessageBox::Icon QtIcon(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Error:
        return QMessageBox::Critical;
    case MessageBoxIcon::Question:
        return QMessageBox::Question;
    case MessageBoxIcon::Information:
        return QMessageBox::Information;
    case MessageBoxIcon::Warning:
        break;
    }
    return QMessageBox::Warning;
}

MessageBoxIcon IconOf(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Critical:
        return MessageBoxIcon::Error;
    case QMessageBox::Question:
        return MessageBoxIcon::Question;
    case QMessageBox::Information:
        return MessageBoxIcon::Information;
    default:
        return MessageBoxIcon::Warning;
    }
}

QMessageBox::StandardButton QtButton(BoxButton button) {
    switch (button) {
    case BoxButton::Yes:
        return QMessageBox::Yes;
    case BoxButton::No:
        return QMessageBox::No;
    case BoxButton::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// The record is read off the box as shown, not from the request that made it.
MessageBoxRecord RecordOf(const QMessageBox& box, HWND owner) {
    MessageBoxRecord record{
        owner, ToUtf8(box.windowTitle()), ToUtf8(box.text()), IconOf(box.icon()), {}};
    for (QAbstractButton* button : box.buttons()) {
        switch (box.standardButton(button)) {
        case QMessageBox::Ok:
            record.buttons.push_back(BoxButton::Ok);
            break;
        case QMessageBox::Yes:
            record.buttons.push_back(BoxButton::Yes);
            break;
        case QMessageBox::No:
            record.buttons.push_back(BoxButton::No);
            break;
        default:
            break;
        }
    }
    return record;
}

void RunScriptStep(QMessageBox& box, HWND owner) {
    ModalScript* script = ModalScript::Armed();
    if (script == nullptr)
        return;
    const MessageBoxRecord record = RecordOf(box, owner);
    const std::optional<ModalScript::MessageBoxStep> step =
        script->TakeMessageBoxStep("\"" + record.text + "\"");
    QAbstractButton* pressed = step ? box.button(QtButton((*step)(record))) : nullptr;
    if (pressed == nullptr) {
        if (step)
            script->Fail("message box \"" + record.text + "\" has no such button");
        pressed = box.escapeButton();
    }
    pressed->click();
}

} // namespace

BoxButton RunMessageBox(HWND owner, const std::string& text, const std::string& caption,
                        MessageBoxIcon icon, const std::vector<BoxButton>& buttons) {
    QMessageBox box{QtIcon(icon), ToQString(caption), ToQString(text), QMessageBox::NoButton,
                    AfxWidgetOf(owner)};
    box.setTextFormat(Qt::PlainText);
    // Windows' message boxes show words on their buttons, not the style's pictures.
    for (BoxButton button : buttons)
        box.addButton(QtButton(button))->setIcon(QIcon{});
    box.setDefaultButton(QtButton(buttons.front()));
    const bool hasNo = std::find(buttons.begin(), buttons.end(), BoxButton::No) != buttons.end();
    box.setEscapeButton(box.button(QtButton(hasNo ? BoxButton::No : BoxButton::Ok)));
    if (ModalScript::Armed() != nullptr)
        QTimer::singleShot(0, &box, [&box, owner] { RunScriptStep(box, owner); });
    RunModal(box);
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    if (clicked == QMessageBox::Yes)
        return BoxButton::Yes;
    if (clicked == QMessageBox::No)
        return BoxButton::No;
    return BoxButton::Ok;
}
