// The looks command: the shipped looks listed, and their preset files
// written from the table (for the project's generator).
#pragma once

// `lustrata looks`: lists the looks (or, with json, as JSON).
int RunLooksCommand(bool json);

// `lustrata looks --write-presets`: writes every look's preset file from
// the table into LooksFolder()/presets (the project's generator uses it).
int RunWriteLookPresets();
