#pragma once

#include <string>
#include <vector>

// A small script that drives a headless session, one command a line:
//   wait SECONDS        let time pass
//   settle SECONDS      frames at the wall clock's pace until no request is
//                       in flight, at most SECONDS
//   tap X Y             touch down and up at a design point
//   drag X1 Y1 X2 Y2    press, move in steps, release
//   type TEXT           type into the field that has the keyboard
//   key backspace       delete the last character
//   shot FILE           write a PNG of the screen
//   ad [OUTCOME] [SECS]  how the next advertising video ends: completed
//                       (default), closed, failed or silent, after SECS (2)
//   taptext TEXT        tap the topmost enabled button whose label shows TEXT
//   tapimage NAME       tap the topmost enabled button whose normal image is NAME
//   seeimage NAME       stop the run (status 1) unless a visible sprite shows NAME
//   hearmusic NAME      stop the run (status 1) unless the music last started is NAME
// Blank lines and lines starting with "#" are skipped. desktop/README.md
// documents every verb and the coordinates (design points, origin bottom-left).
struct ScriptCommand {
    std::string verb;
    std::vector<float> numbers;
    std::string text;
    int line = 0;
};

// False (and `error` says which line) when a line cannot be read.
bool parseInputScript(const std::string& source, std::vector<ScriptCommand>& out, std::string& error);
