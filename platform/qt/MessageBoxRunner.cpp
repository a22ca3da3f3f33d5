/*
 * Maps the layer's icon and button values onto QMessageBox's, builds a plain-text box over the
 * owner's widget with the requested buttons, runs it through RunModal so the uncovered windows
 * repaint and focus returns afterwards, and maps the clicked standard button back to the layer's
 * value.
 */
#include "platform/qt/MessageBoxRunner.h"

#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "platform/qt/ModalRun.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtWidgetPeer.h"

namespace {

// Warning, and any value outside the listed cases, leaves the switch and gets the Warning icon.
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

// Ok, and any value outside the listed cases, becomes QMessageBox::Ok.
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

} // namespace

BoxButton RunMessageBox(HWND owner, const std::string& text, const std::string& caption,
                        MessageBoxIcon icon, const std::vector<BoxButton>& buttons) {
    QMessageBox box{QtIcon(icon), ToQString(caption), ToQString(text), QMessageBox::NoButton,
                    AfxWidgetOf(owner)};
    box.setTextFormat(Qt::PlainText);
    // Windows' message boxes show words on their buttons, not the style's pictures.
    for (BoxButton button : buttons)
        box.addButton(QtButton(button))->setIcon(QIcon{});
    // The caller must pass at least one button, because front() on an empty list is undefined.
    box.setDefaultButton(QtButton(buttons.front()));
    const bool hasNo = std::find(buttons.begin(), buttons.end(), BoxButton::No) != buttons.end();
    // For {Yes, No}, Escape answers No; for {Ok}, Escape answers Ok.
    box.setEscapeButton(box.button(QtButton(hasNo ? BoxButton::No : BoxButton::Ok)));
    RunModal(box);
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    // Any result other than Yes or No comes back as Ok.
    if (clicked == QMessageBox::Yes)
        return BoxButton::Yes;
    if (clicked == QMessageBox::No)
        return BoxButton::No;
    return BoxButton::Ok;
}
