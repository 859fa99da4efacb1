SuperStrict
Include "nowhere.bmx"

Private
Function Helper:Int()
	Return 1
End Function
Public

Function Total:Int()
	Note("total")
End Function
