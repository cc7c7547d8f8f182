#pragma once

#include "host/controls/Control.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo {

class TMenu;
class TMenuBar;
class TMenuTracker;

// A key combination that runs a menu item: the virtual key in the low byte
// and the modifiers as scShift, scCtrl and scAlt above it.
using TShortCut = uint16_t;
inline constexpr TShortCut scNone = 0;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// The shortcut of key with the Shift, Ctrl and Alt of shift (other members
// of shift play no part).
TShortCut ShortCut(uint16_t key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, uint16_t& key, TShiftState& shift);
// The text menus show for a shortcut: "Ctrl+S", "Shift+Ctrl+F5", "Del";
// empty for scNone or a key without a name.
std::string ShortCutToText(TShortCut shortCut);
// The reverse, ignoring case; scNone for a text it does not know.
TShortCut TextToShortCut(std::string_view text);

// One entry of a menu: a command, a separator (the caption "-") or, when it
// has sub-items, a submenu.
//
// Ownership: an item holds its sub-items and deletes them when it goes.
// Sub-items usually have an Owner as well (form files make the form own
// every item); whichever of the two deletes an item first, the item leaves
// the other.
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;
    static void DescribeProperties(TPropertyList<TMenuItem>& p);

    // The caption; '&' marks the accelerator letter.
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    // A separator line rather than a command.
    bool IsLine() const { return FCaption == "-"; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut value);
    // Checking a RadioItem unchecks the other radio items of its GroupIndex
    // under the same parent.
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool value);
    int GroupIndex() const { return FGroupIndex; }
    // 0 to 255; ERangeError outside.
    void SetGroupIndex(int value);
    // A click checks the item (a radio item) or toggles its check.
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool value) { FAutoCheck = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    // The default command of its menu, shown in bold.
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& value) { FHint = value; }

    // Sub-items. Add and Insert take the item (from its old parent, if it
    // had one); Remove gives it back to the caller, Delete and Clear delete.
    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError outside 0..Count-1.
    TMenuItem* Items(int index) const;
    int IndexOf(const TMenuItem* item) const;
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    void Delete(int index);
    void Clear();
    TMenuItem* Parent() const { return FParent; }
    // The menu the item is in, or nil.
    TMenu* GetParentMenu() const;
    // The first sub-item whose caption without its accelerator is caption,
    // ignoring case; nil when there is none.
    TMenuItem* Find(std::string_view caption) const;
    // Whether the user can pick the item: enabled, visible, not a line.
    bool Selectable() const { return FEnabled && FVisible && !IsLine(); }
    // Whether it opens a submenu: it has visible sub-items.
    bool HasSubmenu() const;

    // Runs the item: AutoCheck, then OnClick.
    virtual void Click();
    TNotifyEvent OnClick;

    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* parent) override;
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

private:
    friend class TMenu;
    // Tells the menu; layout is true when sizes or the set of shown items
    // may have changed.
    void Changed(bool layout);

    std::string FCaption;
    TShortCut FShortCut { scNone };
    bool FChecked { false };
    bool FRadioItem { false };
    int FGroupIndex { 0 };
    bool FAutoCheck { false };
    bool FEnabled { true };
    bool FVisible { true };
    bool FDefault { false };
    std::string FHint;
    TMenuItem* FParent { nullptr };
    // Set on the root item of a menu only.
    TMenu* FMenu { nullptr };
    std::vector<TMenuItem*> FItems;
};

// What popup and main menus share: the tree of items under a root item,
// the popups that show them, and the shortcuts of the items, which work
// while the form that owns the menu has the keyboard.
//
// An open menu is a popup form per level, each a popup of the level before
// it and the first a popup of the form that opened the menu; it takes that
// form's keys while it shows. Up and Down move between the items that can
// be picked (separators and disabled items are skipped), Right opens a
// submenu and Left closes it, Enter or Space runs the item, Escape closes
// the level, and an accelerator letter runs its item. The pointer
// highlights the item under it and opens a submenu after resting on its
// item; a click runs the item. Running an item closes every level first,
// then fires its OnClick.
class TMenu : public TMenuBase
    , public IShortCutHandler {
public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;
    static void DescribeProperties(TPropertyList<TMenu>& p);

    // The root item; its sub-items are the menu's top level.
    TMenuItem* Items() const { return FItems.get(); }
    // The item with that shortcut that the user could pick (it and every
    // item above it enabled and visible), or nil.
    TMenuItem* FindItem(TShortCut shortCut) const;
    // Runs the item with the shortcut of key and shift; false when none has it.
    bool IsShortCut(uint16_t key, TShiftState shift) override;

    // Whether a level of the menu shows, and the popup form of a level
    // (nil when it does not show).
    bool PopupShowing() const;
    TForm* PopupForm(int level) const;
    // The highlighted item of an open level, or nil.
    TMenuItem* HotItem(int level) const;
    // Where an item's row sits in the open level that lists it, in that
    // level's form coordinates; empty when no open level lists it.
    TRect PopupItemRect(const TMenuItem* item) const;
    // Closes every level.
    void CloseMenu();

    void ContextPopup(TControl* control, int screenX, int screenY) override;
    TControl* AttachBar(TForm* form) override;
    void DetachBar(TForm* form) override;
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;

protected:
    friend class TMenuItem;
    friend class TMenuTracker;
    // Items changed; layout is true when sizes or the shown items may have
    // changed (open levels then close).
    virtual void MenuChanged(bool layout);
    // Opens the first level with item's sub-items at a screen point, as a
    // popup of form. Without room there it moves left (to leftOf, when that
    // is given) or up (to above).
    void OpenPopup(TMenuItem* item, TForm* form, TPoint at, bool selectFirst, int leftOf = -1, int above = -1);
    // Left or Right on the first level when no submenu is involved; true
    // when the menu moved to another top-level item.
    virtual bool StepTopLevel(int direction);
    // Every level has closed; byMenu is false when something else (a press
    // outside, a modal form) closed them.
    virtual void PopupsClosed(bool byMenu);
    // The form that popups of the menu belong to: the first of these that
    // shows and takes input now: the form of hint, the menu's owner, the
    // modal form, the active form, the main form.
    TForm* PopupOwnerForm(TComponent* hint) const;

private:
    std::unique_ptr<TMenuItem> FItems;
    std::unique_ptr<TMenuTracker> FTracker;
};

// A menu that opens at a point, by code or by a right click on a control
// whose PopupMenu it is.
class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;
    static void DescribeProperties(TPropertyList<TPopupMenu>& p);

    // Opens the menu with its top-left corner at a screen point (moved to
    // stay on the work area), as a popup of the form of PopupComponent or,
    // without one, of the form that takes input now. Fires OnPopup first.
    virtual void Popup(int screenX, int screenY);
    // The control the menu was last opened for.
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* value);
    // Whether a right click opens the menu.
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool value) { FAutoPopup = value; }

    void ContextPopup(TControl* control, int screenX, int screenY) override;

    TNotifyEvent OnPopup;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TComponent* FPopupComponent { nullptr };
    bool FAutoPopup { true };
};

// A menu shown as a bar across the top of its form (TForm::SetMenu). A
// click on a top-level item, Alt and its accelerator, or F10 (the first
// item) drops its submenu down; while one is down, the pointer moving over
// another top-level item, or Left and Right, switch to that one.
class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* owner);
    ~TMainMenu() override;
    static void DescribeProperties(TPropertyList<TMainMenu>& p);

    // The form whose bar shows the menu, or nil.
    TForm* Form() const { return FForm; }
    // Drops down the submenu of top-level item index (an item without
    // sub-items runs instead); selectFirst highlights its first item, as
    // the keyboard does.
    void DropDown(int index, bool selectFirst);
    // The top-level item whose submenu is down, or -1.
    int DroppedIndex() const { return FDropped; }
    // Where top-level item index sits on the bar, in form coordinates;
    // empty when it is hidden or the menu shows no bar.
    TRect BarItemRect(int index) const;

    bool IsShortCut(uint16_t key, TShiftState shift) override;
    TControl* AttachBar(TForm* form) override;
    void DetachBar(TForm* form) override;

protected:
    void MenuChanged(bool layout) override;
    bool StepTopLevel(int direction) override;
    void PopupsClosed(bool byMenu) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TMenuBar;
    // The top-level item under a point of the bar, or -1.
    int BarItemAt(TPoint point) const;

    TForm* FForm { nullptr };
    std::unique_ptr<TMenuBar> FBar;
    int FDropped { -1 };
    // The top-level item whose submenu a press outside the menu just closed:
    // a press on that item's place on the bar closes it rather than opening
    // it again.
    int FClosedByPress { -1 };
};

} // namespace tarvo
