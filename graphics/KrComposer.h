#pragma once

#include "graphics/KrControls.h"
#include "graphics/KrGraphics.h"

#include <memory>
#include <string>

namespace tarvo {

class TStrings;

// The non-visual holder of a skin's images: owns one graphic list, answers
// look-ups by name and tells every linked skin when the list changes.
// Several skins may share one composer.
class TKrComposer : public TKrSharedComponent {
public:
    explicit TKrComposer(TComponent* owner);
    static void DescribeProperties(TPropertyList<TKrComposer>& p);
    // Frees the list without notifying, then detaches every link.
    ~TKrComposer() override;

    // The owned list; never replaced. Its content reaches form files as
    // its binary property.
    TKrGraphics* Graphics() const { return FGraphics.get(); }
    // Copies value into the owned list (nil empties it).
    void SetGraphics(TKrGraphics* value) { FGraphics->Assign(value); }

    // The first graphic whose name equals name ignoring letter case; nil
    // when there is none.
    TKrGraphic* GetGraphic(const std::string& name) const;
    // Replaces the lines of list with the names of the graphics, in order.
    void GetGraphicNames(TStrings& list) const;

protected:
    // The list's change handler: passes every change on to the clients.
    void GraphicsChanged(TObject* sender) { NotifyClients(); }

private:
    std::unique_ptr<TKrGraphics> FGraphics;
};

} // namespace tarvo
