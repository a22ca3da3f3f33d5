/*
 * Constructing a script arms the layer's modal hook, so each modal that enters its loop reaches
 * Play, which picks a runner by the widget's Qt class. The runner asks for the next queued step of
 * its kind through the Take functions. Steps are queued by the On functions in the order modals
 * are expected, and a missing or wrong-kind step becomes a failure string rather than an
 * exception.
 */
#include "tests/support/qt/ModalScript.h"

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <cassert>

#include "platform/qt/ModalRun.h"
#include "tests/support/qt/ModalSteps.h"

namespace {

// The armed script, so the constructor's assert catches a second script built while one lives.
ModalScript* g_armed = nullptr;

const char* KindName(std::size_t index) {
    // The order matches Step's alternatives, so a step's index() names its kind.
    static const char* const kNames[] = {"dialog", "message box", "file dialog", "menu"};
    return kNames[index];
}

} // namespace

ModalScript::ModalScript() {
    assert(g_armed == nullptr);
    g_armed = this;
    AfxSetModalHook([this](QWidget& modal) { Play(modal); });
}

ModalScript::~ModalScript() {
    // The hook is cleared first, so no later modal calls Play on a destroyed script.
    AfxSetModalHook({});
    g_armed = nullptr;
}

ModalScript& ModalScript::OnDialog(DialogStep step) {
    m_steps.emplace_back(std::move(step));
    return *this;
}

ModalScript& ModalScript::OnMessageBox(MessageBoxStep step) {
    m_steps.emplace_back(std::move(step));
    return *this;
}

ModalScript& ModalScript::OnFileDialog(FileDialogStep step) {
    m_steps.emplace_back(std::move(step));
    return *this;
}

ModalScript& ModalScript::OnMenu(MenuStep step) {
    m_steps.emplace_back(std::move(step));
    return *this;
}

template <class Wanted>
std::optional<Wanted> ModalScript::Take(const char* kind, const std::string& what) {
    if (m_steps.empty()) {
        Fail(std::string{"unscripted "} + kind + ": " + what);
        return std::nullopt;
    }
    // Only the front step is examined: with [menu] queued and a message box shown, this fails and
    // the menu step stays queued.
    Wanted* step = std::get_if<Wanted>(&m_steps.front());
    if (step == nullptr) {
        Fail(std::string{"expected a "} + KindName(m_steps.front().index()) + ", got " + kind +
             ": " + what);
        return std::nullopt;
    }
    // Moved out before pop_front destroys the element that step points at.
    Wanted taken = std::move(*step);
    m_steps.pop_front();
    return taken;
}

std::optional<ModalScript::DialogStep> ModalScript::TakeDialogStep(const std::string& what) {
    return Take<DialogStep>("dialog", what);
}

std::optional<ModalScript::MessageBoxStep>
ModalScript::TakeMessageBoxStep(const std::string& what) {
    return Take<MessageBoxStep>("message box", what);
}

std::optional<ModalScript::FileDialogStep>
ModalScript::TakeFileDialogStep(const std::string& what) {
    return Take<FileDialogStep>("file dialog", what);
}

std::optional<ModalScript::MenuStep> ModalScript::TakeMenuStep(const std::string& what) {
    return Take<MenuStep>("menu", what);
}

void ModalScript::Fail(std::string failure) {
    m_failures.push_back(std::move(failure));
}

// The kind of a modal is read off its widget: the framework's dialogs are plain QDialogs.
void ModalScript::Play(QWidget& modal) {
    // QMessageBox and QFileDialog derive from QDialog, so they are tested before it; any other
    // widget gets no step and no failure.
    if (auto* menu = qobject_cast<QMenu*>(&modal))
        PlayMenuStep(*this, *menu);
    else if (auto* box = qobject_cast<QMessageBox*>(&modal))
        PlayMessageBoxStep(*this, *box);
    else if (auto* files = qobject_cast<QFileDialog*>(&modal))
        PlayFileDialogStep(*this, *files);
    else if (auto* dialog = qobject_cast<QDialog*>(&modal))
        PlayDialogStep(*this, *dialog);
}
