// Yes and no under "Are you sure?".
#include "Menus/ConfirmMenus.h"

#include "Menus/MenuCallbacks.h"

// Builds two yes-or-no panels that differ only in the callback behind yes. The background comes
// last because its height follows from the number of buttons already added: two give 69 * 3 + 20 =
// 227.
QuitMenu::QuitMenu() { QuitMenu::Build(); }

void QuitMenu::Build() {
    AddButton("Assets\\Menu\\yesbutton.png", QuitProgram);
    AddButton("Assets\\Menu\\nobutton.png", ClosePanel);
    SetBackground("Assets\\Menu\\areyousurebackground.png");
}

ReturnToMainMenuMenu::ReturnToMainMenuMenu() { ReturnToMainMenuMenu::Build(); }

void ReturnToMainMenuMenu::Build() {
    AddButton("Assets\\Menu\\yesbutton.png", ReturnToMainMenu);
    AddButton("Assets\\Menu\\nobutton.png", ClosePanel);
    SetBackground("Assets\\Menu\\areyousurebackground.png");
}
