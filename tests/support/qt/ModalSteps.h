#pragma once

class ModalScript;
class QDialog;
class QFileDialog;
class QMenu;
class QMessageBox;

// Each plays the script's next step against a live modal of its kind, from inside the modal's
// loop, and closes the modal itself when there is no step for it or the step fails.
void PlayDialogStep(ModalScript& script, QDialog& window);
void PlayMessageBoxStep(ModalScript& script, QMessageBox& box);
void PlayFileDialogStep(ModalScript& script, QFileDialog& dialog);
void PlayMenuStep(ModalScript& script, QMenu& menu);
