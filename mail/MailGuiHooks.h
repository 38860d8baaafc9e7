// Connects the mail code to the GUI program: its notices become message
// boxes, and the socket's waits let pending GUI events run (ticks, repaints)
// while a server is answering.
#pragma once

void InstallMailGuiHooks();
