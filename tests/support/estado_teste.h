// Puts every slot and shared value back to what a fresh program has, so each test case starts
// from the state the program starts with.
#pragma once

void Reinicia_Estado_Para_Teste();
