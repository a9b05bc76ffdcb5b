#pragma once
// One record of a parsed chapter script: a text page, an effect, a movie, a letter or the ending.
// Records are values; the story player copies them out of its list as it plays them.
#include <string>
#include <utility>

#include "engine/core/Types.h"

class Sinario {
  public:
    // Record kinds, stored in `type`.
    enum Type { TextPage = 0, Effect = 1, Movie = 2, Letter = 3, Ending = 4 };

    Sinario() = default;
    Sinario(const Sinario&) = default;
    Sinario& operator=(const Sinario&) = default;
    Sinario(Sinario&&) = default;
    Sinario& operator=(Sinario&&) = default;
    virtual ~Sinario() = default;

    virtual int getID() const { return id; }
    virtual void setID(int value) { id = value; }
    virtual int getType() const { return type; }
    virtual void setType(int value) { type = value; }
    virtual const std::string& getText() const { return text; }
    virtual void setText(std::string value) { text = std::move(value); }
    virtual const std::string& getMove() const { return move; }
    virtual void setMove(std::string value) { move = std::move(value); }
    virtual const std::string& getFileName() const { return fileName; }
    virtual void setFileName(std::string value) { fileName = std::move(value); }
    virtual vl::Vec2 getPosition() const { return position; }
    virtual void setPosition(vl::Vec2 value) { position = value; }
    virtual bool getWait() const { return wait; }
    virtual void setWait(bool value) { wait = value; }

  private:
    int id = 1;
    int type = TextPage;
    std::string text;
    std::string move;
    std::string fileName;
    vl::Vec2 position;
    bool wait = false;
};
