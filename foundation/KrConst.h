#pragma once

#include <cstdint>

namespace tarvo {

// Messages the library raises. Applications may show them as they stand.
inline constexpr const char* SInvalidFileFormat = "Invalid file format.";
inline constexpr const char* SSkinNeedsForm = "TKrSkin needs to be placed on a form.";
inline constexpr const char* SControlNeedsSkin = "Control needs to be placed on a TKrSkin component.";
inline constexpr const char* SNoSkinFile = "No skin description file found.";
inline constexpr const char* SInvalidSignature = "Invalid or unknown file signature.";

// The first four bytes of a graphic list stream (bytes B6 FD B2 04).
inline constexpr int32_t KrGraphicsMagic = 0x04B2FDB6;

// File names and extensions of a skin's file set.
inline constexpr const char* KrCollectionExt = ".krx";
inline constexpr const char* KrBackupExt = ".$$$";
inline constexpr const char* KrEditorTempBitmap = "krxe~.bmp";
inline constexpr const char* KrEditorSettingsFile = "krxd.ini";
inline constexpr const char* KrEditorSettingsSection = "Default";

// The designer's palette page of the library's components.
inline constexpr const char* KrPalettePage = "Tarvo Surfaces";

} // namespace tarvo
