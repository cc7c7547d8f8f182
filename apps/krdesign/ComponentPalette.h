#pragma once

// The component palette: a row of tabs, one per registered palette page,
// and under it the selection arrow and one flat tool button per class of
// the page, showing the class's palette picture (PaletteGlyph.h). A click
// on a class chooses it for placing; a click on the arrow, or on the
// chosen class again, goes back to selecting. Resting the pointer on a
// button shows the class name in a tip below it.
//
//   | Tarvo Surfaces | Standard |
//   [->] [btn] [chk] [img] [lbl] ...

#include "host/controls/Control.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {
class TClassInfo;
class TForm;
class TLabel;
class TSpeedButton;
class TTimer;
}

namespace tarvo::krdesign {

class TComponentPalette : public TCustomControl {
public:
    static constexpr int TabHeight = 24;
    static constexpr int ButtonSize = 30;

    explicit TComponentPalette(TComponent* owner);
    ~TComponentPalette() override;

    // Reads the registered pages again (after packages were loaded).
    void Rebuild();
    int PageCount() const { return static_cast<int>(FPages.size()); }
    std::string PageName(int index) const;
    int PageIndex() const { return FPageIndex; }
    void SetPageIndex(int index);
    // The page that holds the class; -1 when none does.
    int PageOf(const std::string& className) const;

    // The class chosen for placing, or nil.
    const TClassInfo* SelectedClass() const { return FSelected; }
    void SetSelectedClass(const TClassInfo* componentClass);
    // The button of a class on the page showing, or nil.
    TSpeedButton* ButtonOf(const std::string& className) const;
    TSpeedButton* ArrowButton() const { return FArrow; }
    // Where the tab of a page is, in the palette's coordinates.
    TRect TabRect(int index) const;
    // The height that shows every button of the fullest page at a width.
    int PreferredHeight(int width) const;
    // The tip showing now (a popup form), or nil.
    TForm* Tip() const;

    // The chosen class changed.
    std::function<void()> OnSelect;

    void Paint() override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void BoundsChanged() override;

private:
    void ShowButtons();
    // How many buttons fit in a row of the palette at a width.
    static int ButtonsPerRow(int width);
    void ButtonClicked(TSpeedButton* button, const TClassInfo* componentClass);
    void Hover(TSpeedButton* button);
    void ShowTip();
    void HideTip();

    struct TPage {
        std::string Name;
        std::vector<const TClassInfo*> Classes;
    };
    std::vector<TPage> FPages;
    int FPageIndex { 0 };
    const TClassInfo* FSelected { nullptr };
    TSpeedButton* FArrow { nullptr };
    std::vector<std::pair<TSpeedButton*, const TClassInfo*>> FButtons;
    std::unique_ptr<TForm> FTip;
    TLabel* FTipLabel { nullptr };
    TTimer* FTipTimer { nullptr };
    TSpeedButton* FHovered { nullptr };
};

} // namespace tarvo::krdesign
