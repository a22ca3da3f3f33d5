#pragma once

#include "platform/afx/CObject.h"
#include "platform/afx/MessageMap.h"

// A class that takes commands through its message map.
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    // Runs the handler the map chain has for command nID with notification nCode; FALSE when
    // there is none.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The first entry for the message along the chain from map down to its root; for
    // WM_COMMAND the entry must also match the notification code and take the id.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT nMessage,
                                                    UINT nCode, UINT nID);
};
