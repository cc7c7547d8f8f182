/*
 * Makes the toolkit's standard classes known to the streaming class registry: the form, timer and
 * menu classes, the container, decoration and input widgets, and the open and save dialogs, in
 * four RegisterClasses calls of four to seven classes each.
 */
#include "host/StandardClasses.h"

#include "host/controls/Form.h"
#include "host/controls/Timer.h"
#include "host/dialogs/FileDialog.h"
#include "host/streaming/ClassRegistry.h"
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

namespace tarvo {

void RegisterStandardClasses()
{
    // Non-visual and form-level classes come first; the later calls take containers, input widgets
    // and the file dialogs.
    RegisterClasses<TForm, TTimer, TMainMenu, TPopupMenu, TMenuItem>();
    RegisterClasses<TPanel, TGroupBox, TRadioGroup, TBevel, TImage, TScrollBox>();
    RegisterClasses<TButton, TSpeedButton, TLabel, TEdit, TUpDown, TComboBox, TListBox>();
    RegisterClasses<TOpenDialog, TSaveDialog, TOpenPictureDialog, TSavePictureDialog>();
}

} // namespace tarvo
