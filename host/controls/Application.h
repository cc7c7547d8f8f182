#pragma once

#include "host/core/Component.h"

#include <memory>
#include <vector>

namespace tarvo {

class TBackend;
class TForm;

// The process's one application object: the window-system backend, the
// forms that exist, and the event loop.
class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // The backend in use; a headless one unless another was installed.
    TBackend& Backend();
    // Installs a backend. Forms that already have windows keep them, so do
    // this before the first form is shown.
    void SetBackend(std::unique_ptr<TBackend> backend);
    bool HasBackend() const { return FBackend != nullptr; }

    // Handles every pending event and paints what is invalid.
    void ProcessMessages();
    // Waits for one event, handles it and paints what is invalid.
    void HandleMessage();
    // Runs until Terminate is called or the main form is hidden.
    void Run();
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }

    TForm* MainForm() const { return FMainForm; }
    void SetMainForm(TForm* form) { FMainForm = form; }

    const std::vector<TForm*>& Forms() const { return FForms; }
    void AddForm(TForm* form);
    void RemoveForm(TForm* form);
    // Paints the invalid areas of every form.
    void PaintForms();

private:
    std::unique_ptr<TBackend> FBackend;
    std::vector<TForm*> FForms;
    TForm* FMainForm { nullptr };
    bool FTerminated { false };
};

TApplication& Application();

// Ends the pointer capture of every form.
void ReleaseCapture();

} // namespace tarvo
