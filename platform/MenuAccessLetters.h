#pragma once

class QMenu;
class QMenuBar;

// Gives the menu's visible items their access letters each time it drops
// down, and its submenus theirs when they drop down. While the menu is
// closed its items hold their plain captions again, so whoever fills it
// reads and writes captions without marks. Connect anything that rebuilds
// the menu on opening before calling this.
void giveAccessLetters(QMenu &menu);

// Marks the menu bar's entries once, left to right, and hands every menu on
// it to giveAccessLetters.
void giveAccessLetters(QMenuBar &bar);
