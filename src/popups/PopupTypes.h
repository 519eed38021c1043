// The kinds of popup and the ways a new popup enters the popup manager's queue.
//
//   PopupManager::getInstance()->showPopup(popup, PopupPriorityQueue);
//
// Plain ints, as the values travel through getPopupType() and the scene framework's loading
// hooks, which compare them with PopupManager::getCurrentPopupType().
#pragma once

using PopupType = int;
inline constexpr PopupType PopupTypeNone = 0; // nothing is shown
inline constexpr PopupType PopupTypeDefault = 1; // PopupDefault and every popup built on it
inline constexpr PopupType PopupTypeLoading = 3; // PopupLoadingPanel

using PopupPriority = int;
// Waits behind every popup already queued; shows at once only when nothing is shown or waiting.
inline constexpr PopupPriority PopupPriorityQueue = 0;
// Drops every waiting popup and replaces the one on screen at once.
inline constexpr PopupPriority PopupPriorityClearQueue = 1;
// Replaces the one on screen at once; the waiting popups keep waiting.
inline constexpr PopupPriority PopupPriorityInterrupt = 2;
inline constexpr PopupPriority PopupPriorityClearQueueUrgent = 3; // as PopupPriorityClearQueue
inline constexpr PopupPriority PopupPriorityInterruptUrgent = 4; // as PopupPriorityInterrupt
