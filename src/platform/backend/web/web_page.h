// What the web page's program asks of its page beyond the machine: the game's folder kept in the
// browser, a hook at every wait for a key, and the end of the game said in the page.
#pragma once

// The folder the game plays in, kept in the browser's IndexedDB: read back from it, made the
// current directory, and written back to it after every change. A browser whose storage cannot
// be used is told in the page; the game then plays in a folder that lasts for the page's life.
void EnterGameFolder();
// Called whenever the game waits for a key, before it sleeps: the page may be closed at any
// moment after, without the orderly end that a window's close gives.
void SetKeyWaitHook(void (*hook)());
// The page says that the game has ended, and how.
void ShowProgramEnded(int status);
