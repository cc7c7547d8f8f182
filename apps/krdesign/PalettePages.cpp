/*
 * Fills the component palette through RegisterComponents, which files each class under a page
 * name. HasPage checks the registered pages, so Program can register the library page only after
 * the packages have had the chance to fill it. This order keeps a loaded library package's page
 * from being filled twice.
 */
#include "apps/krdesign/PalettePages.h"

#include "controls/KrButtons.h"
#include "controls/KrCheckBox.h"
#include "controls/KrHotSpot.h"
#include "controls/KrImage.h"
#include "controls/KrImageClip.h"
#include "controls/KrImageText.h"
#include "controls/KrLabel.h"
#include "controls/KrLed.h"
#include "controls/KrProgressBar.h"
#include "controls/KrRadioButton.h"
#include "controls/KrSlider.h"
#include "graphics/KrComposer.h"
#include "host/controls/Timer.h"
#include "host/designer/DesignRegistry.h"
#include "host/dialogs/FileDialog.h"
#include "host/widgets/Bevel.h"
#include "host/widgets/Button.h"
#include "host/widgets/ComboBox.h"
#include "host/widgets/Edit.h"
#include "host/widgets/GroupBox.h"
#include "host/widgets/Image.h"
#include "host/widgets/Label.h"
#include "host/widgets/ListBox.h"
#include "host/widgets/Menus.h"
#include "host/widgets/Panel.h"
#include "host/widgets/RadioGroup.h"
#include "host/widgets/ScrollBox.h"
#include "host/widgets/SpeedButton.h"
#include "host/widgets/UpDown.h"
#include "skin/KrSkin.h"

namespace tarvo::krdesign {

void RegisterStandardPages()
{
    // Each class is registered under the page named by the argument, so the palette shows them in
    // that page.
    RegisterComponents<TButton, TSpeedButton, TLabel, TEdit, TUpDown, TComboBox, TListBox, TPanel, TGroupBox,
        TRadioGroup, TBevel, TImage, TScrollBox, TMainMenu, TPopupMenu, TTimer>("Standard");
    RegisterComponents<TOpenDialog, TSaveDialog, TOpenPictureDialog, TSavePictureDialog>("Dialogs");
}

void RegisterLibraryPage()
{
    RegisterComponents<TKrComposer, TKrSkin, TKrButton, TKrCheckBox, TKrRadioButton, TKrSlider, TKrProgressBar, TKrLed,
        TKrImage, TKrImageText, TKrLabel, TKrHotSpot, TKrImageClip>(LibraryPage);
}

bool HasPage(const char* name)
{
    // A page that exists but has no classes counts as absent, so the fallback still fills it.
    for (const TComponentPage& page : ComponentPages())
        if (page.Name == name && !page.Classes.empty())
            return true;
    return false;
}

} // namespace tarvo::krdesign
