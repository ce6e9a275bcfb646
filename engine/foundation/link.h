// An intrusive doubly linked list node; a list is any run of linked nodes, and its head is
// found by walking back from any member.
#pragma once

class LinkClass {
public:
    LinkClass() : Next(nullptr), Prev(nullptr) {}
    LinkClass(LinkClass const& node);
    virtual ~LinkClass();

    LinkClass& operator=(LinkClass const& node);

    virtual LinkClass* Get_Next() const { return Next; }
    virtual LinkClass* Get_Prev() const { return Prev; }
    virtual LinkClass& Add(LinkClass& node);
    virtual LinkClass& Add_Tail(LinkClass& node);
    virtual LinkClass& Add_Head(LinkClass& node);
    virtual LinkClass& Head_Of_List();
    virtual LinkClass& Tail_Of_List();
    virtual void Zap();
    virtual LinkClass* Remove();

    LinkClass* Next;
    LinkClass* Prev;

private:
    void Unlink();
};
