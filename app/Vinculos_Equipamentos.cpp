// The controller's side of the device catalogue: for each device, the routines and widgets the
// controller wires to it. Indexed by EQ_ number, like the catalogue's rows.
#include <QFrame>
#include <QMainWindow>
#include <QPushButton>

#include "application.h"
#include "ui_Statistica_Lista.h"
#include "ui_Tela_Inic_V03.h"

using V = VisualizerApp;
using P = Ui_Quiral_Apresentacao;
using E = Ui_Estatistica;

// Row 0 is an empty placeholder, so a device's number is its index without subtracting one. Rows
// must keep the EQ_ order: a missing row still compiles, shifts the devices after it and leaves an
// empty one at the end. The entries are pointers to members, so the table touches no widget by
// itself; a widget must exist by the time its entry is applied to an object. The number after the
// name is the place in the status bar, not the index: HYLO is row 9 with place 11, while FIORA and
// WEXA, rows 10 and 11, take 9 and 10.
const std::array<VisualizerApp::Vinculo_Equipamento, TOTAL_EQUIPAMENTOS + 1> VisualizerApp::VINCULOS{{
    {},
    // The panel's life bars (frame) and health LEDs (frame_3) show Kalder values too.
    {&V::Atualiza_tela_Kalder, &V::show_Tela_Scan_Kalder, &V::Tela_App_Kalder, &V::Reset_Statisca_Kalder,
     &E::actionReset_Kalder, &V::label_Status_Kalder, &V::lineEdit_Status_Kalder, "Kalder", 1, &P::action_Kalder,
     &P::pushButton_Kalder, {&P::frame_Kalder, &P::frame, &P::frame_3}, &V::Conecta_Painel_Kalder},
    {&V::Atualiza_Tela_TAVIX_Mestre, &V::show_Tela_Scan_TAVIX_Mestre, &V::Tela_App_TAVIX_M,
     &V::Reset_Statisca_TAVIX1, &E::actionReset_TAVIX1, &V::label_Status_TAVIX1, &V::lineEdit_Status_TAVIX1,
     "TAVIX1", 2, &P::action_TAVIX_Mestre, &P::pushButton_TAVIX1, {&P::frame_TAVIX1}, &V::Conecta_Painel_TAVIX1},
    {&V::Atualiza_Tela_TAVIX_Seguidor, &V::show_Tela_Scan_TAVIX_Seguidor, &V::Tela_App_TAVIX_S,
     &V::Reset_Statisca_TAVIX2, &E::actionReset_TAVIX2, &V::label_Status_TAVIX2, &V::lineEdit_Status_TAVIX2,
     "TAVIX2", 3, &P::action_TAVIX_Sequidor, &P::pushButton_TAVIX2, {&P::frame_TAVIX2}, &V::Conecta_Painel_TAVIX2},
    {&V::Atualiza_Tela_Sorel, &V::show_Tela_Scan_Sorel, &V::Tela_App_Sorel, &V::Reset_Statisca_Sorel,
     &E::actionReset_Sorel, &V::label_Status_Sorel, &V::lineEdit_Status_Sorel, "Sorel", 4, &P::action_Sorel1,
     &P::pushButton_Sorel1, {&P::frame_Sorel}, &V::Conecta_Painel_Sorel},
    {&V::Atualiza_Tela_LUMO, &V::show_Tela_Scan_LUMO, &V::Tela_App_LUMO, &V::Reset_Statisca_LUMO,
     &E::actionReset_LUMO, &V::label_Status_LUMO, &V::lineEdit_Status_LUMO, "LUMO", 5, &P::action_LUMO,
     &P::pushButton_LUMO, {&P::frame_LUMO}, &V::Conecta_Painel_LUMO},
    {&V::Atualiza_tela_OSTRA, &V::show_Tela_Scan_OSTRA, &V::Tela_App_OSTRA, &V::Reset_Statisca_OSTRA,
     &E::actionReset_OSTRA, &V::label_Status_OSTRA, &V::lineEdit_Status_OSTRA, "OSTRA", 6, &P::action_OSTRA,
     &P::pushButton_OSTRA, {&P::frame_OSTRA}, &V::Conecta_Painel_OSTRA},
    {&V::Atualiza_tela_QUELT, &V::show_Tela_Scan_QUELT, &V::Tela_App_QUELT, &V::Reset_Statisca_QUELT,
     &E::actionReset_QUELT, &V::label_Status_QUELT, &V::lineEdit_Status_QUELT, "QUELT", 7, &P::action_QUELT,
     &P::pushButton_QUELT, {&P::frame_QUELT}, &V::Conecta_Painel_QUELT},
    {&V::Atualiza_tela_Zefra, &V::show_Tela_Scan_Zefra, &V::Tela_App_Zefra, &V::Reset_Statisca_Zefra,
     &E::actionReset_Zefra, &V::label_Status_Zefra, &V::lineEdit_Status_Zefra, "Zefra", 8, &P::action_Zefra,
     &P::pushButton_Zefra, {&P::frame_Zefra}, &V::Conecta_Painel_Zefra},
    // The status bar shows HYLO last.
    {&V::Atualiza_tela_HYLO, &V::show_Tela_Scan_HYLO, &V::Tela_App_HYLO, &V::Reset_Statisca_HYLO,
     &E::actionReset_HYLO, &V::label_Status_HYLO, &V::lineEdit_Status_HYLO, "HYLO", 11, &P::action_HYLO,
     &P::pushButton_HYLO, {&P::frame_HYLO}},
    {&V::Atualiza_tela_FIORA, &V::show_Tela_Scan_FIORA, &V::Tela_App_FIORA, &V::Reset_Statisca_FIORA,
     &E::actionReset_FIORA, &V::label_Status_FIORA, &V::lineEdit_Status_FIORA, "FIORA", 9, &P::action_FIORA,
     &P::pushButton_FIORA, {&P::frame_FIORA}},
    {&V::Atualiza_tela_WEXA, &V::show_Tela_Scan_WEXA, &V::Tela_App_WEXA, &V::Reset_Statisca_WEXA,
     &E::actionReset_WEXA, &V::label_Status_WEXA, &V::lineEdit_Status_WEXA, "WEXA", 10, &P::action_WEXA,
     &P::pushButton_WEXA, {&P::frame_WEXA}},
}};
