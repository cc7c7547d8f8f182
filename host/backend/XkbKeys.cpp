/*
 * Turns raw keycodes into the toolkit's virtual keys, modifier flags and typed text through
 * libxkbcommon. The constructor makes the context and loads the locale's compose table. A backend
 * then hands over a keymap through SetKeymap or SetKeymapText and keeps the modifier state current
 * with UpdateMask; until a keymap arrives, VirtualKey, Repeats and Shift answer 0, false or an
 * empty state, and Translate gives neither key nor text. VirtualKey tries the current symbol, the
 * base-level letter, a digit on the first two levels, other layouts and finally the key's US
 * position, while Translate adds the text a press types by feeding each press through the compose
 * state.
 */
#include "host/backend/XkbKeys.h"

#include "host/core/Exceptions.h"
#include "host/core/Unicode.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace tarvo {

namespace {

// Keys whose virtual key follows from the symbol they give now.
uint16_t SymbolKey(xkb_keysym_t sym)
{
    // F5 gives VK_F1 + 4 and KP_3 gives VK_NUMPAD0 + 3; keypad keys with Num Lock off give
    // navigation symbols instead and land in the switch below.
    if (sym >= XKB_KEY_F1 && sym <= XKB_KEY_F24)
        return static_cast<uint16_t>(VK_F1 + (sym - XKB_KEY_F1));
    if (sym >= XKB_KEY_KP_0 && sym <= XKB_KEY_KP_9)
        return static_cast<uint16_t>(VK_NUMPAD0 + (sym - XKB_KEY_KP_0));
    switch (sym) {
    case XKB_KEY_BackSpace:
        return VK_BACK;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:
    case XKB_KEY_KP_Tab:
        return VK_TAB;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
        return VK_RETURN;
    case XKB_KEY_Escape:
        return VK_ESCAPE;
    case XKB_KEY_space:
    case XKB_KEY_KP_Space:
        return VK_SPACE;
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior:
        return VK_PRIOR;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next:
        return VK_NEXT;
    case XKB_KEY_End:
    case XKB_KEY_KP_End:
        return VK_END;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home:
        return VK_HOME;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left:
        return VK_LEFT;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up:
        return VK_UP;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right:
        return VK_RIGHT;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down:
        return VK_DOWN;
    case XKB_KEY_Insert:
    case XKB_KEY_KP_Insert:
        return VK_INSERT;
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete:
        return VK_DELETE;
    case XKB_KEY_Pause:
        return VK_PAUSE;
    case XKB_KEY_Caps_Lock:
        return VK_CAPITAL;
    case XKB_KEY_Menu:
        return VK_APPS;
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
        return VK_SHIFT;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
        return VK_CONTROL;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
        return VK_MENU;
    case XKB_KEY_KP_Multiply:
        return VK_MULTIPLY;
    case XKB_KEY_KP_Add:
        return VK_ADD;
    case XKB_KEY_KP_Subtract:
        return VK_SUBTRACT;
    case XKB_KEY_KP_Decimal:
    case XKB_KEY_KP_Separator:
        return VK_DECIMAL;
    case XKB_KEY_KP_Divide:
        return VK_DIVIDE;
    default:
        // Keysyms are plain numbers; every other symbol has no key of its
        // own here.
        return 0;
    }
}

// Lowercase keysyms map to the uppercase ASCII letter, c (0x63) giving 'C'; uppercase keysyms
// already equal their ASCII codes.
uint16_t LetterKey(xkb_keysym_t sym)
{
    if (sym >= XKB_KEY_a && sym <= XKB_KEY_z)
        return static_cast<uint16_t>('A' + (sym - XKB_KEY_a));
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z)
        return static_cast<uint16_t>(sym);
    return 0;
}

// The letter or digit at a key's position on a US keyboard, by the XKB key
// name, which does not depend on the server's keycodes.
uint16_t PositionKey(const char* name)
{
    // Key names are four characters such as AD01; anything shorter, longer or outside the A rows
    // gives 0.
    if (!name || std::strlen(name) != 4 || name[0] != 'A')
        return 0;
    std::string_view row;
    switch (name[1]) {
    case 'E':
        row = "1234567890";
        break;
    case 'D':
        row = "QWERTYUIOP";
        break;
    case 'C':
        row = "ASDFGHJKL";
        break;
    case 'B':
        row = "ZXCVBNM";
        break;
    default:
        return 0;
    }
    if (name[2] < '0' || name[2] > '9' || name[3] < '0' || name[3] > '9')
        return 0;
    // AD01 gives column 1 of QWERTYUIOP, which is Q; AB03 gives C; AC10 lies past the nine letters
    // of its row and gives 0.
    size_t column = static_cast<size_t>((name[2] - '0') * 10 + (name[3] - '0'));
    if (column < 1 || column > row.size())
        return 0;
    return static_cast<uint16_t>(row[column - 1]);
}

// The one symbol a key has on a level, or NoSymbol.
xkb_keysym_t LevelSymbol(xkb_keymap* keymap, xkb_keycode_t key, xkb_layout_index_t layout, xkb_level_index_t level)
{
    const xkb_keysym_t* syms = nullptr;
    int count = xkb_keymap_key_get_syms_by_level(keymap, key, layout, level, &syms);
    // A level with several symbols, or with none, counts as having none.
    return count == 1 ? syms[0] : XKB_KEY_NoSymbol;
}

// This covers the C0 controls, DEL and the C1 controls, such as the carriage return that Return
// types or the 0x7F of Delete.
bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

void AppendText(std::u32string& out, std::string_view utf8)
{
    for (char32_t cp : Utf8ToUtf32(utf8))
        if (!IsControl(cp))
            out.push_back(cp);
}

// The locale whose compose sequences apply, as the C library would pick
// it for character handling.
std::string ComposeLocale()
{
    // The first of these that is set and not empty wins, the order the C library uses for
    // LC_CTYPE; with none set, the C locale applies.
    for (const char* name : { "LC_ALL", "LC_CTYPE", "LANG" })
        if (const char* value = std::getenv(name); value && *value)
            return value;
    return "C";
}

} // namespace

// unique_ptr calls these only for a non-null pointer, so each releases the one reference that
// creating the object gave.
void TXkbDeleter::operator()(xkb_context* context) const { xkb_context_unref(context); }
void TXkbDeleter::operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
void TXkbDeleter::operator()(xkb_state* state) const { xkb_state_unref(state); }
void TXkbDeleter::operator()(xkb_compose_table* table) const { xkb_compose_table_unref(table); }
void TXkbDeleter::operator()(xkb_compose_state* state) const { xkb_compose_state_unref(state); }

TXkbKeys::TXkbKeys()
    : FContext(xkb_context_new(XKB_CONTEXT_NO_FLAGS))
{
    if (!FContext)
        throw Exception("libxkbcommon cannot start: no keyboard can be read");
    // A locale without compose sequences is no error worth a message: the
    // plain C table serves then.
    xkb_context_set_log_level(FContext.get(), XKB_LOG_LEVEL_CRITICAL);
    std::string locale = ComposeLocale();
    FComposeTable.reset(xkb_compose_table_new_from_locale(FContext.get(), locale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS));
    // A failed locale table is retried with C; if that also fails, FCompose stays null and
    // Translate skips composing.
    if (!FComposeTable && locale != "C")
        FComposeTable.reset(xkb_compose_table_new_from_locale(FContext.get(), "C", XKB_COMPOSE_COMPILE_NO_FLAGS));
    if (FComposeTable)
        FCompose.reset(xkb_compose_state_new(FComposeTable.get(), XKB_COMPOSE_STATE_NO_FLAGS));
}

TXkbKeys::~TXkbKeys() = default;

void TXkbKeys::SetKeymap(std::unique_ptr<xkb_keymap, TXkbDeleter> keymap, std::unique_ptr<xkb_state, TXkbDeleter> state)
{
    FKeymap = std::move(keymap);
    FState = std::move(state);
    // A sequence started under the old keymap would otherwise be fed symbols of the new one, so it
    // is dropped.
    if (FCompose)
        xkb_compose_state_reset(FCompose.get());
}

void TXkbKeys::SetKeymapText(const std::string& text)
{
    // Both objects are checked before SetKeymap, so a failure leaves the previous keymap and state
    // in place.
    std::unique_ptr<xkb_keymap, TXkbDeleter> keymap(
        xkb_keymap_new_from_string(FContext.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        throw Exception("the keymap the window system sent cannot be compiled");
    std::unique_ptr<xkb_state, TXkbDeleter> state(xkb_state_new(keymap.get()));
    if (!state)
        throw Exception("the keymap the window system sent has no usable state");
    SetKeymap(std::move(keymap), std::move(state));
}

void TXkbKeys::UpdateMask(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t baseGroup,
    uint32_t latchedGroup, uint32_t lockedGroup)
{
    if (FState)
        xkb_state_update_mask(FState.get(), depressed, latched, locked, baseGroup, latchedGroup, lockedGroup);
}

TShiftState TXkbKeys::Shift() const
{
    TShiftState shift;
    if (!FState)
        return shift;
    auto active = [&](const char* name) {
        // The call gives -1 for a modifier the keymap lacks, which counts as not active; effective
        // modifiers include latched and locked ones.
        return xkb_state_mod_name_is_active(FState.get(), name, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    shift.Set(ssShift, active(XKB_MOD_NAME_SHIFT));
    shift.Set(ssCtrl, active(XKB_MOD_NAME_CTRL));
    shift.Set(ssAlt, active(XKB_MOD_NAME_ALT));
    return shift;
}

bool TXkbKeys::Repeats(uint32_t keycode) const { return FKeymap && xkb_keymap_key_repeats(FKeymap.get(), keycode); }

uint16_t TXkbKeys::VirtualKey(uint32_t keycode) const
{
    if (!FState)
        return 0;
    xkb_keymap* keymap = FKeymap.get();
    // The current symbol decides first, so a keypad key gives VK_NUMPAD3 with Num Lock on and
    // VK_NEXT with it off.
    if (uint16_t key = SymbolKey(xkb_state_key_get_one_sym(FState.get(), keycode)))
        return key;
    xkb_layout_index_t layout = xkb_state_key_get_layout(FState.get(), keycode);
    if (layout == XKB_LAYOUT_INVALID)
        return 0;
    xkb_keysym_t base = LevelSymbol(keymap, keycode, layout, 0);
    if (uint16_t key = LetterKey(base))
        return key;
    // On layouts whose digits need Shift, such as French AZERTY, the digit sits on level 1 and
    // still yields '0' to '9'.
    for (xkb_level_index_t level = 0; level < 2; ++level) {
        xkb_keysym_t sym = LevelSymbol(keymap, keycode, layout, level);
        if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9)
            return static_cast<uint16_t>('0' + (sym - XKB_KEY_0));
    }
    // A letter of another script: Ctrl+C still needs a C.
    if (xkb_keysym_to_utf32(base) <= 0x7F)
        return 0;
    // This point is reached only when the base symbol is a character beyond ASCII; ASCII
    // punctuation and keys without a character have already returned 0. A Cyrillic letter on key
    // AB03 takes c from a second Latin layout, or else PositionKey gives 'C'.
    xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, keycode);
    for (xkb_layout_index_t other = 0; other < layouts; ++other)
        if (uint16_t key = LetterKey(LevelSymbol(keymap, keycode, other, 0)))
            return key;
    return PositionKey(xkb_keymap_key_get_name(keymap, keycode));
}

// The shift argument, not the current state, decides whether text is typed; a release or a Ctrl or
// Alt chord returns the virtual key only and leaves the compose sequence untouched.
TXkbKey TXkbKeys::Translate(uint32_t keycode, bool press, TShiftState shift)
{
    TXkbKey out;
    out.Shift = shift;
    if (!FState)
        return out;
    out.Key = VirtualKey(keycode);
    // Ctrl and Alt make shortcuts, not text. AltGr is another modifier
    // (ISO level 3) and types.
    if (!press || out.Shift.Contains(ssCtrl) || out.Shift.Contains(ssAlt))
        return out;

    xkb_keysym_t sym = xkb_state_key_get_one_sym(FState.get(), keycode);
    // Symbols the compose table ignores, such as modifiers, fall through to plain text without
    // disturbing a sequence under way; an accepted symbol that starts no sequence gives NOTHING
    // and also types normally.
    if (FCompose && sym != XKB_KEY_NoSymbol
        && xkb_compose_state_feed(FCompose.get(), sym) == XKB_COMPOSE_FEED_ACCEPTED) {
        switch (xkb_compose_state_get_status(FCompose.get())) {
        case XKB_COMPOSE_NOTHING:
            break;
        // A dead key, or a step inside a sequence, types nothing yet.
        case XKB_COMPOSE_COMPOSING:
            return out;
        case XKB_COMPOSE_COMPOSED: {
            // The first call, with no buffer, returns the length without the terminating NUL; the
            // second writes size + 1 bytes, filling the string and the NUL just past its end.
            std::string text(static_cast<size_t>(xkb_compose_state_get_utf8(FCompose.get(), nullptr, 0)), '\0');
            xkb_compose_state_get_utf8(FCompose.get(), text.data(), text.size() + 1);
            if (text.empty()) {
                // Tables of non-UTF-8 locales give the symbol only.
                char buffer[8] = {};
                xkb_keysym_to_utf8(xkb_compose_state_get_one_sym(FCompose.get()), buffer, sizeof buffer);
                text = buffer;
            }
            // The reset comes before returning, so the next press starts a new sequence.
            xkb_compose_state_reset(FCompose.get());
            AppendText(out.Text, text);
            return out;
        }
        case XKB_COMPOSE_CANCELLED:
            xkb_compose_state_reset(FCompose.get());
            return out;
        }
    }
    // This uses the same two-call sizing as the composed text; AppendText then drops control
    // characters such as the tab that Tab types, leaving only the virtual key.
    std::string text(static_cast<size_t>(xkb_state_key_get_utf8(FState.get(), keycode, nullptr, 0)), '\0');
    xkb_state_key_get_utf8(FState.get(), keycode, text.data(), text.size() + 1);
    AppendText(out.Text, text);
    return out;
}

} // namespace tarvo
