#include "host/controls/Application.h"

#include "host/backend/headless/HeadlessBackend.h"
#include "host/controls/Form.h"

#include <algorithm>

namespace tarvo {

TApplication::TApplication()
    : TComponent(nullptr)
{
    Screen().OnCursorChange = [this](TObject*) {
        for (TForm* form : FForms)
            form->UpdateCursor();
    };
}

TApplication::~TApplication() { Screen().OnCursorChange = nullptr; }

TBackend& TApplication::Backend()
{
    if (!FBackend)
        FBackend = std::make_unique<THeadlessBackend>();
    return *FBackend;
}

void TApplication::SetBackend(std::unique_ptr<TBackend> backend) { FBackend = std::move(backend); }

void TApplication::AddForm(TForm* form)
{
    if (std::find(FForms.begin(), FForms.end(), form) == FForms.end())
        FForms.push_back(form);
}

void TApplication::RemoveForm(TForm* form)
{
    std::erase(FForms, form);
    if (FMainForm == form)
        FMainForm = nullptr;
}

void TApplication::PaintForms()
{
    // A paint handler may create or delete forms; walk a copy and skip the
    // ones that are gone.
    std::vector<TForm*> forms = FForms;
    for (TForm* form : forms)
        if (std::find(FForms.begin(), FForms.end(), form) != FForms.end())
            form->PaintPending();
}

void TApplication::ProcessMessages()
{
    PaintForms();
    while (Backend().ProcessEvents(false))
        PaintForms();
}

void TApplication::HandleMessage()
{
    PaintForms();
    Backend().ProcessEvents(true);
    PaintForms();
}

void TApplication::Run()
{
    FTerminated = false;
    while (!FTerminated && FMainForm && FMainForm->Visible())
        HandleMessage();
}

TApplication& Application()
{
    static TApplication application;
    return application;
}

void ReleaseCapture()
{
    for (TForm* form : Application().Forms())
        form->SetCaptureControl(nullptr);
}

} // namespace tarvo
