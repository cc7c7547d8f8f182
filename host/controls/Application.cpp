/*
 * Keeps the program's registry of forms, modal forms and timers, and drives the event loop. Each
 * pass runs due timers and paints pending forms both before and after the backend handles events.
 * HandleMessage waits only until the earliest timer is due, and Run repeats it while the main form
 * shows. Forms and timers are held as raw pointers that RemoveForm and RemoveTimer must drop, so
 * loops over them walk copies and recheck membership.
 */
#include "host/controls/Application.h"

#include "host/controls/Form.h"
#include "host/controls/Timer.h"
#include "host/platform/Backend.h"

#include <algorithm>
#include <cerrno>
#include <limits>

namespace tarvo {

TApplication::TApplication()
    : TComponent(nullptr)
{
    // Each cursor change on the screen reaches every registered form; the destructor clears this
    // hook because it captures this.
    Screen().OnCursorChange = [this](TObject*) {
        for (TForm* form : FForms)
            form->UpdateCursor();
    };
}

TApplication::~TApplication() { Screen().OnCursorChange = nullptr; }

std::string TApplication::Title() const
{
    if (!FTitle.empty())
        return FTitle;
    // The name the program was started by, without its folder.
    return program_invocation_short_name ? program_invocation_short_name : std::string();
}

TBackend& TApplication::Backend()
{
    // Without an earlier SetBackend, the first caller gets a headless backend.
    if (!FBackend)
        FBackend = CreateHeadlessBackend();
    return *FBackend;
}

void TApplication::SetBackend(std::unique_ptr<TBackend> backend) { FBackend = std::move(backend); }

void TApplication::AddForm(TForm* form)
{
    if (!HasForm(form))
        FForms.push_back(form);
}

void TApplication::RemoveForm(TForm* form)
{
    std::erase(FForms, form);
    std::erase(FModalForms, form);
    if (FMainForm == form)
        FMainForm = nullptr;
    if (FActiveForm == form)
        FActiveForm = nullptr;
}

bool TApplication::HasForm(const TForm* form) const
{
    return std::find(FForms.begin(), FForms.end(), form) != FForms.end();
}

void TApplication::PaintForms()
{
    // A paint handler may create or delete forms; walk a copy and skip the
    // ones that are gone.
    std::vector<TForm*> forms = FForms;
    for (TForm* form : forms)
        if (HasForm(form))
            form->PaintPending();
}

void TApplication::SetActiveForm(TForm* form)
{
    if (form == FActiveForm)
        return;
    TForm* old = FActiveForm;
    FActiveForm = form;
    // The old form is told only while it is still registered.
    if (old && HasForm(old))
        old->WindowActivated(false);
    if (form)
        form->WindowActivated(true);
}

void TApplication::ProcessMessages()
{
    RunDueTimers();
    PaintForms();
    // Polls without waiting and repeats while ProcessEvents returns true, with timers and painting
    // after each batch.
    while (Backend().ProcessEvents(0)) {
        RunDueTimers();
        PaintForms();
    }
}

void TApplication::HandleMessage()
{
    RunDueTimers();
    PaintForms();
    int timeout = -1;
    if (std::optional<uint64_t> due = NextTimerDue()) {
        uint64_t now = Backend().Now();
        // Example: due 1500, now 1200 gives a wait of 300; an overdue timer gives 0; with no
        // timers the timeout stays -1.
        uint64_t wait = *due > now ? *due - now : 0;
        timeout = static_cast<int>(std::min<uint64_t>(wait, std::numeric_limits<int>::max()));
    }
    Backend().ProcessEvents(timeout);
    RunDueTimers();
    PaintForms();
}

void TApplication::Run()
{
    FTerminated = false;
    // Ends on Terminated, when the main form is removed (RemoveForm nulls it) or when it is
    // hidden.
    while (!FTerminated && FMainForm && FMainForm->Visible())
        HandleMessage();
}

void TApplication::BeginModal(TForm* form)
{
    FModalForms.push_back(form);
    if (!FModalHooks.empty()) {
        // Hooks are used in order, one per BeginModal call.
        TModalHook hook = std::move(FModalHooks.front());
        FModalHooks.pop_front();
        hook(*form);
    }
}

void TApplication::EndModal(TForm* form) { std::erase(FModalForms, form); }

void TApplication::ClosePopups(const TForm* except)
{
    std::vector<TForm*> forms = FForms;
    for (TForm* form : forms) {
        if (!HasForm(form) || !form->IsPopup() || !form->Visible())
            continue;
        // A popup that opened another one (a submenu) stays with it.
        bool keep = false;
        // Walks from except up its popup parents. Example: with a submenu as except, the menu that
        // opened it stays open.
        for (const TForm* f = except; f; f = f->PopupParent())
            keep = keep || f == form;
        if (!keep)
            form->Close();
    }
}

void TApplication::AddTimer(TTimer* timer)
{
    if (std::find(FTimers.begin(), FTimers.end(), timer) == FTimers.end())
        FTimers.push_back(timer);
}

void TApplication::RemoveTimer(TTimer* timer) { std::erase(FTimers, timer); }

std::optional<uint64_t> TApplication::NextTimerDue() const
{
    std::optional<uint64_t> due;
    for (const TTimer* t : FTimers)
        if (!due || t->Due() < *due)
            due = t->Due();
    return due;
}

void TApplication::RunDueTimers()
{
    if (FTimers.empty())
        return;
    uint64_t now = Backend().Now();
    // A handler may start, stop or delete timers: walk a copy, skip the
    // ones that are gone, and fire each at most once.
    std::vector<TTimer*> due;
    for (TTimer* t : FTimers)
        if (t->Due() <= now)
            due.push_back(t);
    // Fires the earliest due first; the recheck skips a timer that an earlier handler removed or
    // moved later.
    std::sort(due.begin(), due.end(), [](const TTimer* a, const TTimer* b) { return a->Due() < b->Due(); });
    for (TTimer* t : due)
        if (std::find(FTimers.begin(), FTimers.end(), t) != FTimers.end() && t->Due() <= now)
            t->Fire();
}

TApplication& Application()
{
    // Built on the first call.
    static TApplication application;
    return application;
}

void ReleaseCapture()
{
    for (TForm* form : Application().Forms())
        form->SetCaptureControl(nullptr);
}

} // namespace tarvo
