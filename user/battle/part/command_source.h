// The battle's command selection as the battle flow drives it: once per frame of the main
// phase, whether a command is being chosen (WAIT mode stops time then), and its end.
#pragma once

namespace btl {

class CommandSource {
public:
    virtual ~CommandSource() = default;
    virtual void update() = 0;
    virtual bool isChoosing() const = 0;
    virtual void end() = 0;
};

}  // namespace btl
