// The system's open and save file choosers. Kind 0: bitmap pictures (*.bmp),
// kind 1: presets (*.q9q). Each returns true when the user confirmed, with
// the chosen full path (at most 259 characters) in path (260 bytes).
#pragma once

bool ChooseFileToOpen(int kind, const char* title, char* path);
bool ChooseFileToSave(int kind, const char* title, char* path);

// In the portable build there are no choosers: they answer "cancelled" unless
// a host program queues answers here (one per call, in order).
void QueueChooserAnswer(const char* path);
void ClearChooserAnswers();
