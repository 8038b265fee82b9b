// The keyboard and the one-click places of the main window: the menus' mnemonics and shortcuts,
// the "Exibir" menu with "Ajustar à janela" (the choice kept across runs), and the Play, Pause and
// Stop buttons in the menu bar, beside the alarm indicator, where they move no widget of the
// panel's drawing.
#pragma once

class QAction;
class QMainWindow;
class Ui_Quiral_Apresentacao;
class Vista_Painel;

// The key of the fit choice in the program's settings.
inline constexpr const char* CHAVE_AJUSTAR = "painel/ajustar_janela";

// Mnemonics and shortcuts of the form's menus, the "Exibir" menu and the run buttons. Returns the
// "Ajustar à janela" entry (checkable; object name "action_Ajustar_Janela").
QAction* Monta_Menus_Painel(QMainWindow& janela, Ui_Quiral_Apresentacao& ui, Vista_Painel& vista);

// The status bar keeps to the window's width: its font is made smaller, down to 70 %, as the
// window gets narrower than the bar needs; the bar never makes the window wider than its screen.
void Ajusta_Barra_Status(QMainWindow& janela);
// The same again now, for a bar whose widgets changed what they need (a note came or went).
void Reajusta_Barra_Status(QMainWindow& janela);

// Which of Play, Pause and Stop can be chosen (the menu entries and their buttons).
void Habilita_Run_Stop(Ui_Quiral_Apresentacao& ui, bool play, bool pause, bool stop);
