#pragma once

#include "host/core/Component.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvo {

class TBackend;
class TForm;
class TTimer;

// Runs when a modal loop starts, with the modal form shown; a test clicks,
// types and closes the form there.
using TModalHook = std::function<void(TForm& form)>;

// The process's one application object: the window-system backend, the
// forms that exist, the timers and the event loop.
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

    // Handles every pending event, runs the timers that are due and paints
    // what is invalid.
    void ProcessMessages();
    // Waits for one event or the next timer, handles it and paints what is
    // invalid.
    void HandleMessage();
    // Runs until Terminate is called or the main form is hidden.
    void Run();
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }

    // The application's name for the user (message boxes without a
    // caption of their own); the program's file name until one is set.
    std::string Title() const;
    void SetTitle(const std::string& value) { FTitle = value; }

    TForm* MainForm() const { return FMainForm; }
    void SetMainForm(TForm* form) { FMainForm = form; }

    const std::vector<TForm*>& Forms() const { return FForms; }
    void AddForm(TForm* form);
    void RemoveForm(TForm* form);
    bool HasForm(const TForm* form) const;
    // Paints the invalid areas of every form.
    void PaintForms();

    // The form that has the keyboard, or nil.
    TForm* ActiveForm() const { return FActiveForm; }
    void SetActiveForm(TForm* form);

    // Modal forms, innermost last.
    const std::vector<TForm*>& ModalForms() const { return FModalForms; }
    TForm* ModalForm() const { return FModalForms.empty() ? nullptr : FModalForms.back(); }
    // Hooks for the modal loops to come: each modal form that starts takes
    // the first hook waiting and runs it once.
    void AddModalHook(TModalHook hook) { FModalHooks.push_back(std::move(hook)); }
    bool HasModalHooks() const { return !FModalHooks.empty(); }
    void ClearModalHooks() { FModalHooks.clear(); }

    // Popup forms that show now; a press anywhere else closes them.
    void ClosePopups(const TForm* except = nullptr);

    // Timers (TTimer registers itself while it runs).
    void AddTimer(TTimer* timer);
    void RemoveTimer(TTimer* timer);
    // The backend clock's time at which the next timer is due, or nothing.
    std::optional<uint64_t> NextTimerDue() const;
    // Runs every timer that is due by the backend clock now, each once.
    void RunDueTimers();

private:
    friend class TForm;
    void BeginModal(TForm* form);
    void EndModal(TForm* form);

    std::unique_ptr<TBackend> FBackend;
    std::vector<TForm*> FForms;
    TForm* FMainForm { nullptr };
    TForm* FActiveForm { nullptr };
    std::vector<TForm*> FModalForms;
    std::deque<TModalHook> FModalHooks;
    std::vector<TTimer*> FTimers;
    bool FTerminated { false };
    std::string FTitle;
};

TApplication& Application();

// Ends the pointer capture of every form.
void ReleaseCapture();

} // namespace tarvo
