/*
 * Lets headers name the kit's types in pointers and references without including their
 * definitions, which also breaks include cycles. Code that derives from a type, creates one or
 * uses its members still needs the full header.
 */
#pragma once
// Forward declarations of the kit's classes.

namespace kit {
class CControlUI;
class CContainerUI;
class CVerticalLayoutUI;
class CHorizontalLayoutUI;
class CTabLayoutUI;
class CTileLayoutUI;
class CLabelUI;
class CTextUI;
class CButtonUI;
class COptionUI;
class CCheckBoxUI;
class CEditUI;
class CComboUI;
class CListUI;
class CListHeaderUI;
class CListHeaderItemUI;
class CListContainerElementUI;
class CListLabelElementUI;
class CTreeViewUI;
class CTreeNodeUI;
class CSliderUI;
class CProgressUI;
class CDateTimeUI;
class CGifAnimUI;
class CWebBrowserUI;
class CMenuWnd;
class CMenuUI;
class CMenuElementUI;
class CPaintManagerUI;
class CDialogBuilder;
class IDialogBuilderCallback;
class INotifyUI;
class WindowImplBase;
struct TNotifyUI;
struct TEventUI;
struct TFontInfo;
struct TImageInfo;
}  // namespace kit
