' Included by includer.bmx: what it declares is part of that module.
Function Fail(message:String)
	Throw message
End Function

Function Note(message:String)
	Print message + UsedInPart()
End Function
