// The shell window's side of its shell browser and category view: the
// browser made with the window, the current item and selection of
// registered commands, their item elements in category groups, the groups
// and their fonts, and the default layout.
#include "shell/shell_window.h"

namespace FX {

void FXKShellWindow::initShellBrowser() {}

void FXKShellWindow::initDefaultLayout() {}

void FXKShellWindow::makeCurrentWhenNone(const ShellCommand*) {}

FXKTerminal* FXKShellWindow::addCommandElement(FXKShellCategoryGroup*, const ShellCommand*) {
    return nullptr;
}

void FXKShellWindow::removeCommandElement(const ShellCommand*) {}

std::string FXKShellWindow::activatedItemName(const void*) { return std::string(); }

long FXKShellWindow::renameLinkedItem(FXKTerminal*) { return 1; }

void FXKShellWindow::makeItemView() {}

void FXKShellWindow::fillViewMenu() {}

ShellCommand* FXKShellWindow::findCommandForElement(FXKTerminal*) const { return nullptr; }

ShellCommand* FXKShellWindow::getCurrentCommand() const { return nullptr; }

void FXKShellWindow::selectCommand(ShellCommand*) {}

void FXKShellWindow::editCurrentItem() {}

void FXKShellWindow::setGroupFont(FXKTerminal*, const FXFontDescW&) {}

void FXKShellWindow::setGroupFont(FXKShellCategoryGroup*, const FXFontDescW&) {}

std::string FXKShellWindow::getGroupKey(const FXKShellCategoryGroup*) { return std::string(); }

FXKShellCategoryGroup* FXKShellWindow::addGroup(const std::string&, const FXWString&, FXuint) {
    return nullptr;
}

FXKShellCategoryGroup* FXKShellWindow::findGroup(const std::string&) { return nullptr; }

void FXKShellWindow::removeEmptyGroups() {}

FXKShellCategoryView* FXKShellWindow::createCategoryView() { return nullptr; }

} // namespace FX
