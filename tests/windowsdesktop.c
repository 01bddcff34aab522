// SPDX-License-Identifier: MIT
// A Windows tool for the tests under Wine.
//
//   windowsdesktop          What is on the Windows desktop, as Windows itself
//                           has it: one line, in UTF-8, per running process,
//                           per visible top-level window and per visible
//                           control in it, with its text, place and state,
//                           and per line of a list view (the installer's
//                           details). The tests read the installer's pages
//                           with it, and click what it shows with real X
//                           events.
//   windowsdesktop close W  Asks the window whose handle is W (as the list
//                           writes it) to close, as the close button of its
//                           frame or of the task bar does.
//   windowsdesktop hold F   Holds the file F open, as another program may,
//                           so that no one else can write or remove it;
//                           writes "held" once it does, and lets it go when
//                           its standard input ends.
//
//   process <tab> pid <tab> name
//   window|control <tab> handle <tab> pid <tab> id <tab> x,y,width,height
//       <tab> enabled <tab> button type <tab> checked <tab> class <tab> text
//   item <tab> handle of its list view <tab> text
//
// Line breaks, tabs and backslashes in a text are written \r, \n, \t and \\.
// windows.h first: the others build on it.
#include <windows.h>

#include <commctrl.h>
#include <tlhelp32.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

enum { TextSize = 4096 };

static void put(const wchar_t *text)
{
    static char utf8[4 * TextSize];
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL) > 0)
        fputs(utf8, stdout);
}

static void putEscaped(const wchar_t *text)
{
    wchar_t out[2 * TextSize + 1];
    int at = 0;
    for (int i = 0; text[i] && at < 2 * TextSize - 1; ++i) {
        const wchar_t c = text[i];
        if (c == L'\r' || c == L'\n' || c == L'\t' || c == L'\\') {
            out[at++] = L'\\';
            out[at++] = c == L'\r' ? L'r' : c == L'\n' ? L'n' : c == L'\t' ? L't' : L'\\';
        } else {
            out[at++] = c;
        }
    }
    out[at] = 0;
    put(out);
}

// The lines of a list view of another process: its items' texts are read
// through a buffer in that process, as the list view writes them there.
static void listItems(HWND list, DWORD pid)
{
    const int count = (int)SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return;
    const SIZE_T size = sizeof(LVITEMW) + TextSize * sizeof(wchar_t);
    char *remote = VirtualAllocEx(process, NULL, size, MEM_COMMIT, PAGE_READWRITE);
    if (remote) {
        for (int i = 0; i < count; ++i) {
            LVITEMW item = {0};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = (wchar_t *)(remote + sizeof(LVITEMW));
            item.cchTextMax = TextSize;
            wchar_t text[TextSize] = {0};
            if (!WriteProcessMemory(process, remote, &item, sizeof item, NULL))
                break;
            SendMessageW(list, LVM_GETITEMTEXTW, i, (LPARAM)remote);
            if (!ReadProcessMemory(process, remote + sizeof(LVITEMW), text, sizeof text - sizeof(wchar_t), NULL))
                break;
            printf("item\t%p\t", (void *)list);
            putEscaped(text);
            printf("\n");
        }
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
}

static void describe(HWND hwnd, const char *kind)
{
    wchar_t className[256] = {0};
    wchar_t text[TextSize] = {0};
    RECT r;
    DWORD pid = 0;
    DWORD_PTR ignored;
    GetClassNameW(hwnd, className, 256);
    // A picture's "text" is the number of its resource.
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    const LONG picture = style & SS_TYPEMASK;
    if (lstrcmpiW(className, L"Static") != 0 || (picture != SS_ICON && picture != SS_BITMAP))
        SendMessageTimeoutW(hwnd, WM_GETTEXT, TextSize, (LPARAM)text, SMTO_ABORTIFHUNG, 2000, &ignored);
    GetWindowRect(hwnd, &r);
    GetWindowThreadProcessId(hwnd, &pid);
    // A button is a push button, a box to tick, a choice among others or a
    // frame around other controls.
    const char *type = "-";
    int checked = 0;
    if (lstrcmpiW(className, L"Button") == 0) {
        switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON:
            type = "push";
            break;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            type = "check";
            break;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            type = "radio";
            break;
        case BS_GROUPBOX:
            type = "group";
            break;
        }
        checked = SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    printf("%s\t%p\t%lu\t%d\t%ld,%ld,%ld,%ld\t%d\t%s\t%d\t", kind, (void *)hwnd, (unsigned long)pid, GetDlgCtrlID(hwnd),
           r.left, r.top, r.right - r.left, r.bottom - r.top, IsWindowEnabled(hwnd) ? 1 : 0, type, checked);
    put(className);
    printf("\t");
    putEscaped(text);
    printf("\n");
    if (lstrcmpiW(className, WC_LISTVIEWW) == 0)
        listItems(hwnd, pid);
}

static BOOL CALLBACK eachControl(HWND hwnd, LPARAM unused)
{
    (void)unused;
    if (IsWindowVisible(hwnd))
        describe(hwnd, "control");
    return TRUE;
}

static BOOL CALLBACK eachWindow(HWND hwnd, LPARAM unused)
{
    (void)unused;
    if (IsWindowVisible(hwnd)) {
        describe(hwnd, "window");
        EnumChildWindows(hwnd, eachControl, 0);
    }
    return TRUE;
}

static int hold(const wchar_t *file)
{
    HANDLE held = CreateFileW(file, GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (held == INVALID_HANDLE_VALUE) {
        printf("not held: error %lu\n", (unsigned long)GetLastError());
        return 1;
    }
    printf("held\n");
    fflush(stdout);
    char line[256];
    while (fgets(line, sizeof line, stdin)) {}
    CloseHandle(held);
    return 0;
}

static int closeWindow(const wchar_t *handle)
{
    HWND hwnd = (HWND)(ULONG_PTR)wcstoull(handle, NULL, 16);
    return IsWindow(hwnd) && PostMessageW(hwnd, WM_CLOSE, 0, 0) ? 0 : 1;
}

int wmain(int argc, wchar_t **argv)
{
    // Lines end with \n alone, as the tests read them.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc == 3 && lstrcmpW(argv[1], L"hold") == 0)
        return hold(argv[2]);
    if (argc == 3 && lstrcmpW(argv[1], L"close") == 0)
        return closeWindow(argv[2]);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
        PROCESSENTRY32W entry;
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
            printf("process\t%lu\t", (unsigned long)entry.th32ProcessID);
            put(entry.szExeFile);
            printf("\n");
        }
        CloseHandle(snapshot);
    }
    EnumWindows(eachWindow, 0);
    fflush(stdout);
    return 0;
}
