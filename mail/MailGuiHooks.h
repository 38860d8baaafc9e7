// Connects the mail code to the GUI program: the socket's waits let pending
// GUI events run (ticks, repaints) while a server is answering. (Its notices
// go to the program's notice sink.)
#pragma once

void InstallMailGuiHooks();
