#pragma once
// One row of the bonus screen: the item's id, which is its bonus type, and the row's title.
#include <string>

class CellData {
  public:
    CellData(int id, std::string title) : id(id), title(std::move(title)) {}
    virtual ~CellData() = default;

    virtual int getID() const { return id; }
    virtual void setID(int value) { id = value; }
    virtual const std::string& getTitle() const { return title; }
    virtual void setTitle(const std::string& value) { title = value; }

  private:
    int id;
    std::string title;
};
