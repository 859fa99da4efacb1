Rem
The player of the example game.
End Rem
Type TPlayer
	Field name:String
	Field _Score:Int
	Field m_x:Int, m_y:Int

	Function Create:TPlayer(name:String, x:Int, y:Int)
		Local p:TPlayer = New TPlayer
		p.name = name
		p.m_x = x
		p.m_y = y
		Return p
	End Function

	Method Move(dx:Int, dy:Int)   
		If dx = 0 And dy = 0 Then Throw "no movement"
		m_x :+ dx
		m_y :+ dy
	End Method

	Method Score:Int()
		Return _Score
	End Method
End Type

Type Vector
	Field x:Float, y:Float
End Type
